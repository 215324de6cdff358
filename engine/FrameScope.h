#pragma once

// Engine-internal, shared by the director, nodes and actions; the game never includes it.
namespace fw {
class Action;
class Director;
}  // namespace fw

namespace fw::detail {

// The director marks the span of a frame so that actions and timers started inside it begin
// counting in the next frame, as if they had started at the frame's time.
void beginFrame();
void endFrame();

// The top-level action a node is stepping (null outside); composites stop stepping their parts
// as soon as it is stopped, e.g. by a call-back that removes its own node.
extern const Action* steppingAction;

// The engine's director while it exists (cleared only after it has released its scenes), so
// nodes can drop their listeners and defer their release without going through the engine.
extern Director* liveDirector;

}  // namespace fw::detail
