#pragma once

namespace mqrv::render
{
// Whether standard error is a terminal that a progress bar can redraw.
bool standardErrorIsTerminal();
} // namespace mqrv::render
