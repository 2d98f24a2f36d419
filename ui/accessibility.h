// What screen readers meet where Qt's own accessible interfaces do not
// serve: the form is a frame (Qt gives a plain top-level widget the role of a
// nameless filler), and a notice panel is a notification.
#pragma once

namespace transport {

// Call before the first form is made; again does no harm.
void InstallAccessibleInterfaces();

}  // namespace transport
