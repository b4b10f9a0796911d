#pragma once
// Object templates and scene definitions: named values that build object trees.
#include <functional>
#include <string>

namespace rb {

class GameObject;
class Engine;

/// An object template: builds the components and children of a fresh root object. Hooks of
/// what it builds run only once the whole tree is built.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};

/// One entry of the build list: builds the scene's objects into the engine.
struct SceneDef {
  std::string name;
  std::function<void(Engine& engine)> build;
};

}  // namespace rb
