#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>
#include <map>
#include <string>

#include "platform/files/ApplicationBundle.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/Window.h"
#include "support/TempDir.h"

// The module linked into this program, in place of the one the bundle would load.
class LinkedModule : public platform::GuiModuleSource {
  public:
    platform::GuiModule* Module() override { return Sarventide4HelperGuiModule(); }
};

// A bundle of the helper's with the project's Info.plist, and the icon family and the two bundle
// pictures in its Resources unless told otherwise.
class PictureBundle : public platform::ApplicationBundle {
  public:
    explicit PictureBundle(bool withPictures = true, bool withIconFamily = true);
    platform::FolderItemPtr BundleFolder() override {
        return std::make_shared<platform::FolderItem>(Folder());
    }
    std::string Folder() const { return dir_.Path() + "/Sarventide4Helper.app"; }

  private:
    TempDir dir_;
};

// A file of the project's resources folder.
std::string ResourceFile(const std::string& name);

// Runs act on the window's dialog once it is shown, and closes the dialog afterwards if act
// left it open; answers when ShowModal has returned. The Qt application must exist.
void ShowAndAct(platform::Window& window, const std::function<void(QDialog&)>& act);

// The picture of the shown window; also written to <build>/screenshots/<name>.png for a person
// to see.
QImage Screenshot(QDialog& dialog, const std::string& name);

// The backing scale factor this program's Qt runs at: 1, or what QT_SCALE_FACTOR says.
int ProcessScale();

// Where the canvas at 24, 15 shows the picture for the scale, every opaque pixel of the picture
// stands as it is.
void ExpectIconDrawn(const QImage& shot, const std::string& pictureFile, int scale);

// Every line the label lays out lies whole inside its box, at a pixel size no smaller than the
// least one; and what it shows is its text, or the start of it ended by an ellipsis.
void ExpectLabelFits(const QLabel& label, const std::string& fullText);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Contrast(QRgb a, QRgb b);

// The most contrast any pixel of the rectangle has against the background colour.
double MostContrastIn(const QImage& shot, const QRect& rect, QRgb background);

// Runs this test program again for the one test, with the environment extra on top of this
// one's: for what Qt takes once, when it starts (the scale, the theme), and for pictures that the
// program keeps once loaded. The test fails unless the child ran it and it passed.
void ExpectChildPasses(const std::string& test, const std::map<std::string, std::string>& extra);

// As ExpectChildPasses, for every test the filter names; the child must run at least one.
void ExpectChildrenPass(const std::string& filter, const std::map<std::string, std::string>& extra);

// A fontconfig file of its own that makes family the default sans-serif, on top of the
// system's configuration; for FONTCONFIG_FILE.
class DefaultSansSerif {
  public:
    explicit DefaultSansSerif(const std::string& family);
    std::string File() const { return dir_.Path() + "/fonts.conf"; }

  private:
    TempDir dir_;
};

// True in a program that ExpectChildPasses started.
bool InChild();
