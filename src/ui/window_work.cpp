#include "ui/window_work.h"

namespace quillonet::ui {

WindowWork::WindowWork()
    : m_runner([this](std::function<void()> call) { postTo(this, std::move(call)); }) {}

// The runner waits for its job; the end it posted is dropped with this object.
WindowWork::~WindowWork() = default;

}  // namespace quillonet::ui
