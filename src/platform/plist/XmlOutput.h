#pragma once

#include <string>
#include <vector>

namespace platform {

// What libplist writes, made what every reader reads back as the tree held it: a carriage
// return as a character reference (written raw, a reader would read a line feed), and every date
// with a year of four digits, 0001 to 9999 (libplist writes "1-01-01"; other readers refuse the
// whole file for it). A date beyond those years is written as the nearest that is not; early
// tells, date by date in the order they are written, whether a date lies before 2001, for those
// libplist gives no year.
std::string XmlForEveryReader(std::string xml, const std::vector<bool>& early);

}  // namespace platform
