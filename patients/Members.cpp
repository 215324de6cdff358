#include "patients/Members.h"

#include <string>

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "patients/PatientScene.h"

using patient::Member;

namespace patient {

const char* memberName(Member m) {
  switch (m) {
    case Member::none:
      return "none";
#define PATIENT_NAME(type, name) \
  case Member::name:             \
    return #name;
      PATIENT_NODES(PATIENT_NAME)
#undef PATIENT_NAME
  }
  return "?";
}

}  // namespace patient

namespace {

// A node into a single member of its own type.
template <class T>
bool put(T*& slot, fw::Node* node, int) {
  auto* n = dynamic_cast<T*>(node);
  if (n) slot = n;
  return n != nullptr;
}

bool put(PatientScene::Sprites& slots, fw::Node* node, int index) {
  auto* s = dynamic_cast<fw::Sprite*>(node);
  if (!s || index < 0) return false;
  const auto i = static_cast<std::size_t>(index);
  if (slots.size() <= i) slots.resize(i + 1, nullptr);
  slots[i] = s;
  return true;
}

template <class T>
std::vector<fw::Node*> nodesIn(T* one) {
  if (!one) return {};
  return {one};
}

std::vector<fw::Node*> nodesIn(const PatientScene::Sprites& all) {
  return {all.begin(), all.end()};
}

std::string shown(int v) {
  return std::to_string(v);
}
std::string shown(unsigned int v) {
  return std::to_string(v);
}
std::string shown(bool v) {
  return v ? "1" : "0";
}
std::string shown(const std::vector<bool>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + shown(bool{v[i]});
  return s;
}

}  // namespace

void PatientScene::bind(Member m, fw::Node* node, int index, bool indexed) {
  const std::string name = patient::memberName(m);
  node->setName(indexed ? name + "[" + std::to_string(index) + "]" : name);
  bool fits = false;
  switch (m) {
    case Member::none:
      break;
#define PATIENT_BIND(type, name)          \
  case Member::name:                      \
    fits = put(this->name, node, index);  \
    break;
      PATIENT_NODES(PATIENT_BIND)
#undef PATIENT_BIND
  }
  if (!fits) {
    fw::logEngine(fw::LogPriority::Error,
                  std::string(data_.sceneName) + ": " + name + " cannot hold a node of this kind");
  }
}

std::vector<fw::Node*> PatientScene::nodesOf(Member m) const {
  switch (m) {
    case Member::none:
      return {};
#define PATIENT_NODES_OF(type, name) \
  case Member::name:                 \
    return nodesIn(this->name);
      PATIENT_NODES(PATIENT_NODES_OF)
#undef PATIENT_NODES_OF
  }
  return {};
}

std::optional<std::string> PatientScene::memberValue(const std::string& name) const {
  if (name == "sceneName") return std::string(data_.sceneName);
#define PATIENT_VALUE(type, member) \
  if (name == #member) return shown(this->member);
  PATIENT_STATE(PATIENT_VALUE)
#undef PATIENT_VALUE
  return fw::Layer::memberValue(name);
}
