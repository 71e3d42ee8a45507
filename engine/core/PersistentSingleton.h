// The persistent singleton rule, written once for every application-wide service:
//  - the first object of a class to wake becomes the instance and survives scene changes
//    (some classes also hide their object then);
//  - a later object of the class, when the instance is another object, destroys itself;
//  - Instance() with no instance known searches the loaded scenes once and caches what it finds.
//
// Use from the service's Awake:  if (!PersistentSingleton<MyService>::Claim(this)) return;
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

template <typename T>
class PersistentSingleton {
public:
    // Returns true when `self` is (now) the instance; false when it is a copy being destroyed.
    static bool Claim(T* self, bool hideObject = false) {
        T* current = instance_.get();
        if (!current) {
            instance_ = self;
            Engine::Current().DontDestroyOnLoad(self->node());
            if (hideObject) self->node()->SetActive(false);
            return true;
        }
        if (current != self) {
            Engine::Current().Destroy(self->node());
            return false;
        }
        return true;
    }

    // The instance; searches the loaded scenes (inactive objects too) only while none is known.
    [[nodiscard]] static T* Instance() {
        if (T* t = instance_.get()) return t;
        Engine* e = Engine::CurrentOrNull();
        if (!e) return nullptr;
        if (T* found = e->FindObjectOfType<T>(true)) {
            instance_ = found;
            e->DontDestroyOnLoad(found->node());
            return found;
        }
        return nullptr;
    }

    // The instance if one is known, without searching.
    [[nodiscard]] static T* Peek() { return instance_.get(); }
    static void Set(T* t) { instance_ = t; }
    static void Forget() { instance_.Reset(); }

private:
    static inline Handle<T> instance_;
};

}  // namespace engine
