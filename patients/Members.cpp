/*
 * Turns the member lists into working code: switches that map a Member to its name or its nodes,
 * and text conversion for the state values. Each PATIENT_NODES entry expands to one case, so a
 * member added to the list is covered in all three switches. Overloads on the member's type then
 * choose between a single pointer and a Sprites array. bindNode() joins the two halves of
 * building: it names a node and stores it.
 */
#include "patients/Members.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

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
  // Reached only by a value outside the enum.
  return "?";
}

namespace {

// A node into a single member of its own type.
template <class T>
bool putInto(T*& slot, fw::Node* node, int) {
  // The cast gives null for a null node or one of another type, and the slot then keeps what it
  // had.
  auto* n = dynamic_cast<T*>(node);
  if (n) slot = n;
  return n != nullptr;
}

bool putInto(Sprites& slots, fw::Node* node, int index) {
  auto* s = dynamic_cast<fw::Sprite*>(node);
  if (!s || index < 0) return false;
  const auto i = static_cast<std::size_t>(index);
  // Elements may arrive in any order: index 3 put into an empty array makes four elements, the
  // first three null until they are filled.
  if (slots.size() <= i) slots.resize(i + 1, nullptr);
  slots[i] = s;
  return true;
}

template <class T>
std::vector<fw::Node*> nodesIn(T* one) {
  // An unset single member gives an empty list, while an array hands over its null gaps as well,
  // so callers must test each element.
  if (!one) return {};
  return {one};
}

std::vector<fw::Node*> nodesIn(const Sprites& all) {
  return {all.begin(), all.end()};
}

}  // namespace

std::vector<fw::Node*> Nodes::of(Member m) const {
  switch (m) {
    case Member::none:
      return {};
#define PATIENT_NODES_OF(type, name) \
  case Member::name:                 \
    return nodesIn(name);
      PATIENT_NODES(PATIENT_NODES_OF)
#undef PATIENT_NODES_OF
  }
  return {};
}

bool Nodes::put(Member m, fw::Node* node, int index) {
  switch (m) {
    case Member::none:
      return false;
#define PATIENT_PUT(type, name) \
  case Member::name:            \
    return putInto(name, node, index);
      PATIENT_NODES(PATIENT_PUT)
#undef PATIENT_PUT
  }
  return false;
}

// The node must not be null, as it is named before it is stored. It keeps that name even when the
// member refuses it.
void bindNode(Nodes& nodes, Member m, fw::Node* node, const char* scene, int index, bool indexed) {
  const std::string name = memberName(m);
  node->setName(indexed ? name + "[" + std::to_string(index) + "]" : name);
  if (!nodes.put(m, node, index)) {
    fw::logEngine(fw::LogPriority::Error,
                  std::string(scene) + ": " + name + " cannot hold a node of this kind");
  }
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
// Three values true, false, true give "1,0,1"; an empty vector gives an empty string.
std::string shown(const std::vector<bool>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + shown(bool{v[i]});
  return s;
}

namespace {

template <class T>
bool readWhole(T& v, const std::string& text) {
  T n{};
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, n);
  // The number must fill the whole text: "12x" stops at the x and is refused, as are an empty
  // text, a leading space and a value too large for the type. `v` is written only after this test.
  if (ec != std::errc{} || p != end) return false;
  v = n;
  return true;
}

}  // namespace

bool readInto(int& v, const std::string& text) {
  return readWhole(v, text);
}
bool readInto(unsigned int& v, const std::string& text) {
  return readWhole(v, text);
}
bool readInto(bool& v, const std::string& text) {
  if (text != "0" && text != "1") return false;
  v = text == "1";
  return true;
}
bool readInto(std::vector<bool>& v, const std::string& text) {
  std::vector<bool> read;
  std::size_t from = 0;
  // For "1,0" the second pass finds no comma, takes the end as 3 and moves `from` to 4, which ends
  // the loop. After a trailing comma, as in "1,", one more pass reads an empty piece and refuses
  // the text.
  while (from <= text.size() && !text.empty()) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    bool b = false;
    if (!readInto(b, text.substr(from, comma - from))) return false;
    read.push_back(b);
    from = comma + 1;
  }
  // The text must give exactly as many values as the vector holds, so setting it can't change its
  // length.
  if (read.size() != v.size()) return false;
  v = std::move(read);
  return true;
}

}  // namespace patient
