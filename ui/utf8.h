#pragma once

#include <QString>

#include <string>
#include <string_view>

// UTF-8 for the text box's text on its way through the byte-based markup and
// back. A QString can hold unpaired surrogates (pasted from broken sources);
// plain UTF-8 has no form for them and would turn them into U+FFFD, so they
// travel in their three-byte form (as WTF-8 does) and come back unchanged.
std::string ToUtf8(QStringView text);
QString FromUtf8(std::string_view bytes);
