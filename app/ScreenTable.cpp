/*
 * Keeps a table from screen name to factory, in which the patient scenes take part only if their
 * headers exist at compile time. Each header found defines a macro, and the macro switches on the
 * matching row in table(). Registration, lookup and listing all work on that one map.
 */
#include <map>

#include "app/ScreenRegistry.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"

// A patient scene joins the table as soon as its header exists; it needs no line here.
#if __has_include("patients/View1.h")
#include "patients/View1.h"
#define FW_HAS_VIEW1 1
#endif
#if __has_include("patients/View2.h")
#include "patients/View2.h"
#define FW_HAS_VIEW2 1
#endif
#if __has_include("patients/View3.h")
#include "patients/View3.h"
#define FW_HAS_VIEW3 1
#endif
#if __has_include("patients/View4.h")
#include "patients/View4.h"
#define FW_HAS_VIEW4 1
#endif

namespace {

std::map<std::string, ScreenFactory>& table() {
  // Filled on the first call, so registerScreen can run from a static initialiser and still find
  // the rows below in place.
  static std::map<std::string, ScreenFactory> screens = {
      {"LoadingScreen", &LoadingScreen::createScene},
      {"MainScreen", &MainScreen::createScene},
#ifdef FW_HAS_VIEW1
      {"View1", &View1::createScene},
#endif
#ifdef FW_HAS_VIEW2
      {"View2", &View2::createScene},
#endif
#ifdef FW_HAS_VIEW3
      {"View3", &View3::createScene},
#endif
#ifdef FW_HAS_VIEW4
      {"View4", &View4::createScene},
#endif
  };
  return screens;
}

}  // namespace

bool registerScreen(const std::string& name, ScreenFactory factory) {
  // A name already in the table gets the new factory.
  table()[name] = factory;
  return true;
}

ScreenFactory findScreen(const std::string& name) {
  // Uses find because operator[] would add a null factory for an unknown name, which screenNames()
  // would then list.
  const auto it = table().find(name);
  return it == table().end() ? nullptr : it->second;
}

std::vector<std::string> screenNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : table()) names.push_back(name);
  return names;
}
