#include <dlfcn.h>

#include <string>
#include <utility>

#include "platform/loadable_module.h"

namespace quillonet::platform {
namespace {

std::string lastLoaderError() {
  const char* text = ::dlerror();
  return text != nullptr ? std::string(text) : std::string("unknown error");
}

}  // namespace

LoadableModule::LoadableModule(LoadableModule&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)) {}

LoadableModule& LoadableModule::operator=(LoadableModule&& other) noexcept {
  if (this != &other) {
    if (m_handle != nullptr) ::dlclose(m_handle);
    m_handle = std::exchange(other.m_handle, nullptr);
  }
  return *this;
}

LoadableModule::~LoadableModule() {
  if (m_handle != nullptr) ::dlclose(m_handle);
}

bool LoadableModule::open(std::string_view path, std::string& error) {
  if (m_handle != nullptr) ::dlclose(m_handle);
  // Every symbol bound now, so that a module missing one fails here and never in the
  // middle of a document; local, so that its symbols never stand in for the program's.
  m_handle = ::dlopen(std::string(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_handle == nullptr) {
    error = lastLoaderError();
    return false;
  }
  return true;
}

void* LoadableModule::symbol(std::string_view name, std::string& error) const {
  if (m_handle == nullptr) {
    error = "no module is open";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(m_handle, std::string(name).c_str());
  if (address == nullptr) error = lastLoaderError();
  return address;
}

}  // namespace quillonet::platform
