/*
 * X harness internals shared by its parts: the failure reason, and the trap
 * that turns X errors into return values.
 */
#ifndef CALC_TESTS_SUPPORT_XHARNESS_INTERNAL_H
#define CALC_TESTS_SUPPORT_XHARNESS_INTERNAL_H

#include "xharness_window.h"

#include <string>

namespace xh::detail {

// Leaves the message in LastError() and returns false.
bool Fail(const std::string &message);

// X errors are counted between the two calls instead of ending the program;
// EndErrorTrap syncs and is true when none came.
void InstallErrorHandlers();
void BeginErrorTrap();
bool EndErrorTrap(_XDisplay *display);

bool GetViewable(_XDisplay *display, XWindow window);

}  // namespace xh::detail

namespace xh {
using detail::BeginErrorTrap;
using detail::EndErrorTrap;
using detail::Fail;
using detail::GetViewable;
}  // namespace xh

#endif
