// The help text of the communication screen (tab "11) Guida").
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace vatcomm {

inline constexpr int kHelpLineCount = 100;
extern const std::array<const char *, kHelpLineCount> kHelpLines;

// The lines, each ended by carriage return and line feed (7153 characters).
QString HelpText();

}  // namespace vatcomm
