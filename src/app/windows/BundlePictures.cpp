/*
 * Loads the icon pictures lazily. Each accessor keeps its own static cache and passes it to
 * BundlePicture, which fills it from the bundle's Resources folder only while it is still Nil.
 */
#include "app/windows/BundlePictures.h"

#include "platform/base/Exceptions.h"
#include "platform/files/ApplicationBundle.h"
#include "platform/ui/PictureFile.h"

namespace {

// Once cache holds a picture it is returned as is. Without a Resources folder it stays Nil, so a
// later call tries the load again.
platform::PicturePtr BundlePicture(platform::PicturePtr& cache, const char* name) {
    if (cache == nullptr) {
        platform::FolderItemPtr resources = platform::GetApplicationBundleResources();
        if (resources != nullptr) {
            cache = platform::OpenAsPicture(*platform::NotNil(resources->Child(name)));
        }
    }
    return cache;
}

}  // namespace

platform::PicturePtr picAppIcon() {
    static platform::PicturePtr cache;
    return BundlePicture(cache, "picAppIcon.png");
}

platform::PicturePtr picAppIcon2x() {
    static platform::PicturePtr cache;
    return BundlePicture(cache, "picAppIcon@2x.png");
}
