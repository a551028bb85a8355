#pragma once

#include "platform/ui/Picture.h"

// The pictures that come in the bundle's Resources folder, loaded on first use and kept from the
// first load that yields a picture; Nil while none has.
platform::PicturePtr picAppIcon();
platform::PicturePtr picAppIcon2x();
