#pragma once

#include "ui/tests/window_contract.h"

#include <string>
#include <string_view>
#include <vector>

/*
 * The keys that the users' read-mes promise, pressed in a window as they
 * name them. A read-me's table of keys is read from the read-me itself
 * (readme_text.h): each of its rows gives the keys and what they do, and
 * the tests know each row by what it says the keys do, and check it with
 * every key that the row names. A row that the tests do not know, a key
 * they cannot press, a row they know that the read-me no longer has, and a
 * key that does otherwise than its row says all fail. Sentences beside the
 * tables that promise a key are snippets that the read-me must give as
 * the tests write them.
 *
 * Each function takes the read-me's text and returns what was found wrong;
 * each check opens windows of its own.
 */

namespace contract {

// README.md's table of keys, which both windows keep.
std::vector<std::string> CheckReadmeKeys(WindowDriver &driver, std::string_view readme);

// What README.md says of the Windows window's own keys.
std::vector<std::string> CheckReadmeWindowsKeys(WindowDriver &driver, std::string_view readme);

// The Windows read-me's keys, in German and in English.
std::vector<std::string> CheckWindowsReadmeKeys(WindowDriver &driver, std::string_view readme);

} // namespace contract
