#pragma once

#include "Runtime/BaseClasses/GameObject.h"

#include <gtest/gtest.h>

/// Like VORNA_CLASS, for a class that only a test has. The ids from 200 to 255 are free.
#define VORNA_TEST_CLASS(Class, Base, id) VORNA_CLASS_WITH_ID(Class, Base, id, false)

namespace Vorna {

/// The object model, running for as long as this lives: every class linked into the program is initialised, and every
/// slot of the manager context whose class is linked holds a manager with default values. At the end all objects are
/// destroyed. One at a time, but any number in a row. What managers or classes need (a device, say) is made before it.
class ScopedEngine {
public:
    ScopedEngine();
    ~ScopedEngine();
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;
};

/// Game objects first and managers last, as at the end of a game.
void DestroyAllObjects();

/// A registered object with its default values.
template <class T> T& MakeObject()
{
    T& object = *CreateObject<T>();
    object.Reset();
    return object;
}

/// Attaches a new component without adding those that it requires.
template <class T> T& AttachComponent(GameObject& gameObject)
{
    T& component = MakeObject<T>();
    gameObject.AddComponentInternal(component);
    return component;
}

/// An active game object with the given components.
template <class... Components> GameObject& MakeGameObject(std::string_view name = "GameObject")
{
    GameObject& gameObject = MakeObject<GameObject>();
    gameObject.SetName(name);
    (AttachComponent<Components>(gameObject), ...);
    return gameObject;
}

/// The base of tests that need engine objects.
class EngineFixture : public testing::Test {
    ScopedEngine m_Engine;
};

} // namespace Vorna
