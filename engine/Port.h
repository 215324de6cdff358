#pragma once

// What a new platform provides: the checklist a port starts from. Each line names an operation
// of the engine's interfaces and what the port's version must do. The desktop window
// (engine/backends/sdl/DesktopMain.cpp), the browser (its frame loop in WebLoop.cpp) and the
// headless run (engine/backends/headless) are the ports there are; read one beside this list.
//
// The window and the view (fw::View, engine/View.h)
//   View::setFactory(f)          before the application starts: `f` makes the port's view,
//                                sized to the frame it draws into, in pixels.
//   View::getFrameSize()         the frame in pixels; the design resolution maps onto it.
//   the drawing                  each frame, a fw::Renderer over the port's SDL renderer (or
//                                pixels) and Director::drawFrame(renderer), then present.
//
// Input (fw::EventDispatcher, engine/EventDispatcher.h; Director::getEventDispatcher())
//   touchDown/touchMove/touchUp(id, point)   one finger's press, moves and release, the point
//                                in the view's design coordinates (View converts from pixels).
//   keyReleased(KeyCode::Back)   the platform's back key or gesture (the desktop: Escape,
//                                Backspace, AC Back).
//
// Sound (fw::AudioEngine, engine/AudioEngine.h), handed in as Engine::Parts::audio
//   playBackgroundMusic/setBackgroundMusicVolume/getBackgroundMusicVolume   one music track,
//                                looped as asked, its volume 0 to 1.
//   playEffect(file, loop, pitch, pan, gain) -> id   start an effect; the id stops it later.
//   stopEffect(id), stopAllEffects()   stop one, or every effect.
//   setEffectsVolume/getEffectsVolume   the effects' volume 0 to 1.
//   A missing or broken sound file plays nothing and says so once; it never stops the game.
//
// The platform (fw::Platform, engine/Platform.h), handed in as Engine::Parts::platform
//   messageBox(message, title)   show a message the player dismisses.
//   openUrl(url)                 open a link outside the game.
//   share(request)               the platform's share sheet for the text and link.
//   log(priority, tag, text)     one line of the program's log.
//   trace(line)                  optional: the driver's record of what the platform was asked.
//
// The settings place (fw::UserDefaults, engine/UserDefaults.h), handed in as
// Engine::Parts::userDefaults
//   UserDefaults(file)           the port's own file for the settings (none: kept in memory);
//                                a missing or corrupt file reads as empty and is said once.
//
// The main loop (what runDesktop, runHeadless and runBrowserLoop do)
//   build the Engine from its Parts, then Application::applicationDidFinishLaunching().
//   every 1/60 s of the port's clock (Director::kFrameSeconds): take the input,
//                                Director::tick(), draw (above); time that has passed steps the
//                                game as many times (up to a few a loop), never faster.
//   measure a frame, when asked, with FrameStats::Clock (engine/FrameStats.h), the same
//                                figures in every port.
//   going to the background: Application::applicationDidEnterBackground() and flush the
//                                settings; nothing ticks; coming back:
//                                applicationWillEnterForeground().
//   ending: when Director::hasEnded() or the platform closes the game, flush the settings
//                                and destroy the Engine before the port's own parts.
