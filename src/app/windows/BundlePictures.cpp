#include "app/windows/BundlePictures.h"

#include "platform/ApplicationBundle.h"
#include "platform/Exceptions.h"

namespace {

platform::PicturePtr BundlePicture(platform::PicturePtr& cache, const char* name) {
    if (cache == nullptr) {
        platform::FolderItemPtr resources = platform::GetApplicationBundleResources();
        if (resources != nullptr) {
            cache = platform::NotNil(resources->Child(name))->OpenAsPicture();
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
