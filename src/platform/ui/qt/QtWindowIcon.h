#pragma once

#include <QIcon>
#include <QString>

namespace gui {

// The helper's icon for its windows, from the Resources folder of the bundle whose Frameworks
// folder holds moduleFile: the two bundle pictures, else the icon family; null when the bundle
// has none.
QIcon BundleWindowIcon(const QString& moduleFile);

// The file this module was loaded from.
QString ModuleFile();

}  // namespace gui
