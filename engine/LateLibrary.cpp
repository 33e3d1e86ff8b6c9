/*
 * Opens the first library of a list that loads and looks functions up in it by name; the first
 * failure is kept as text and ends further lookups.
 */
#include "engine/LateLibrary.h"

#include <SDL_error.h>
#include <SDL_loadso.h>

namespace kel {

LateLibrary::LateLibrary(const char* what, std::initializer_list<const char*> names) : what_(what) {
  for (const char* name : names) {
    library_ = SDL_LoadObject(name);
    if (library_) return;
  }
  failure_ = "cannot load " + what_ + ": " + SDL_GetError();
}

void* LateLibrary::Find(const char* name) {
  if (!ok()) return nullptr;
  void* function = SDL_LoadFunction(library_, name);
  if (!function) failure_ = "this " + what_ + " lacks " + name;
  return function;
}

}  // namespace kel
