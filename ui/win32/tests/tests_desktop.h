#pragma once

// The window tests' windows live on a desktop of their own, where no other
// program's window can take the foreground, and the keyboard with it, from
// the window under test. Puts the calling thread on it, made where it is
// not there yet; false, with GetLastError(), where that fails.
bool EnterTestsDesktop();
