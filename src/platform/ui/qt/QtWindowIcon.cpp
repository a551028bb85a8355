/*
 * Finds an icon for the program's windows beside the loaded module, and finds that module's own
 * file through dladdr.
 */
#include "platform/ui/qt/QtWindowIcon.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "platform/ui/qt/QtIcon.h"

namespace gui {

QIcon BundleWindowIcon(const QString& moduleFile) {
    // For a module at /b/Frameworks/m.so, this is /b/Frameworks/../Resources.
    QDir resources(QFileInfo(moduleFile).absolutePath() + QStringLiteral("/../Resources"));
    QIcon icon;
    for (const char* name : {"picAppIcon.png", "picAppIcon@2x.png"}) {
        QImage image(resources.filePath(QString::fromLatin1(name)));
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    if (icon.isNull()) {
        for (const QImage& image :
             QtIcon::ReadIconFile(resources.filePath(QStringLiteral("AppIcon.icns")))) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

QString ModuleFile() {
    Dl_info info{};
    // The address of a function in this file yields the file of the shared object that holds it. A
    // failed lookup gives an empty string.
    if (dladdr(reinterpret_cast<void*>(&ModuleFile), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return QString::fromLocal8Bit(info.dli_fname);
}

}  // namespace gui
