// LoadableModule: a shared library of the program's own opened while it runs (dlopen),
// so that the libraries it pulls in are loaded only by a process that needs them.
#pragma once

#include <string>
#include <string_view>

namespace quillonet::platform {

class LoadableModule {
 public:
  LoadableModule() = default;
  LoadableModule(const LoadableModule&) = delete;
  LoadableModule& operator=(const LoadableModule&) = delete;
  LoadableModule(LoadableModule&& other) noexcept;
  LoadableModule& operator=(LoadableModule&& other) noexcept;
  // Unloads the module: nothing taken from it may be used after.
  ~LoadableModule();

  // Loads the module at `path` with every library it needs, its own symbols kept to
  // itself. False, with the loader's words in `error`, when the file is missing, is no
  // shared library of this machine, or needs a library that cannot be loaded.
  bool open(std::string_view path, std::string& error);
  // The address of the symbol `name` of the open module; nullptr, with the loader's
  // words in `error`, when it has none.
  void* symbol(std::string_view name, std::string& error) const;

  bool isOpen() const { return m_handle != nullptr; }

 private:
  void* m_handle = nullptr;
};

}  // namespace quillonet::platform
