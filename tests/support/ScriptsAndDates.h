#pragma once

#include <string>

#include "platform/base/Date.h"

// The script the helper sends the main application at bundle for command.
inline std::string Script(const std::string& bundle, const std::string& command) {
    return "tell application \"" + bundle + "\"\nactivate\n" + command + "\nend tell";
}

// The moment days ago, in the form the helper stores dates.
inline double DaysAgo(int days) {
    platform::Date date;
    date.SetDay(date.Day() - days);
    return date.TotalSeconds();
}
