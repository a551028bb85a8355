// The window system's module as the helper's executable loads it: from the bundle, with dlopen,
// into a program linked as the executable is. In the normal build that program carries its own
// hidden copy of the C++ runtime while the module and Qt use the shared one, so everything here
// crosses between two copies: exceptions raised on one side and caught on the other, strings and
// objects made on one side and freed on the other.

#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureContext.h"
#include "platform/ui/PictureSystem.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"

namespace {

const char kModule[] = HELPER_BUNDLE_DIR "/Contents/Frameworks/libSarventide4HelperGui.so";

bool SharedRuntimeLoaded() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (std::strstr(info->dlpi_name, "libstdc++.so") != nullptr) {
                *static_cast<bool*>(data) = true;
            }
            return 0;
        },
        &found);
    return found;
}

// Whether the symbol that the module and Qt would bind to comes from this program itself.
bool DefinedByThisProgram(const char* symbol) {
    void* found = ::dlsym(RTLD_DEFAULT, symbol);
    Dl_info definer{};
    Dl_info self{};
    return found != nullptr && ::dladdr(found, &definer) != 0 &&
           ::dladdr(reinterpret_cast<void*>(&SharedRuntimeLoaded), &self) != 0 &&
           definer.dli_fbase == self.dli_fbase;
}

// Taken when the program starts, before any test loads the module.
const bool kSharedRuntimeBeforeModule = SharedRuntimeLoaded();

platform::GuiModule& Module() {
    static platform::GuiModule* module = [] {
        void* handle = ::dlopen(kModule, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        EXPECT_NE(handle, nullptr) << ::dlerror();
        auto entry = handle == nullptr ? nullptr
                                       : reinterpret_cast<platform::GuiModule* (*)()>(
                                             ::dlsym(handle, "Sarventide4HelperGuiModule"));
        return entry != nullptr ? entry() : nullptr;
    }();
    if (module == nullptr) {
        throw std::runtime_error("the window system's module did not load");
    }
    return *module;
}

class GuiModuleBoundaryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(GuiModuleBoundaryTest, TheProgramKeepsItsRuntimeToItself) {
#ifdef HELPER_STATIC_CXX_RUNTIME
    EXPECT_FALSE(kSharedRuntimeBeforeModule);
#endif
    Module();
    // The module and Qt bind to the shared runtime: the program exports nothing of its own copy
    // that could stand in for it.
    for (const char* symbol : {"__cxa_throw", "__cxa_begin_catch", "_Znwm", "_ZdlPv"}) {
        EXPECT_FALSE(DefinedByThisProgram(symbol)) << symbol;
    }
    EXPECT_TRUE(SharedRuntimeLoaded());
}

// A window whose canvas runs handlers of the program's when it opens and when it paints.
class HandlerWindow : public platform::Window {
  public:
    class Area : public platform::Canvas {
      public:
        explicit Area(HandlerWindow& owner) : owner_(owner) {}
        void Event_Open() override {
            if (owner_.raiseOnOpen) {
                throw platform::NilObjectException(owner_.message);
            }
        }
        void Event_Paint(platform::Graphics& g, const std::vector<platform::Rect>& areas) override {
            ++owner_.paints;
            owner_.areas = areas;  // copied out of the module's vector
            if (owner_.picture != nullptr) {
                g.DrawPicture(*owner_.picture, 0, 0);
            }
            if (owner_.raiseOnPaint) {
                throw platform::TypeMismatchException(owner_.message);
            }
            Module().Windows().Close(owner_);
        }

      private:
        HandlerWindow& owner_;
    };

    HandlerWindow() {
        Title = std::string(200, 't');
        auto label = std::make_unique<platform::Label>();
        label->Text = std::string(5000, 'x');  // no short-string buffer
        label->Width = 200;
        AddControl("lblText", std::move(label));
        auto area = std::make_unique<Area>(*this);
        area->Width = 64;
        area->Height = 64;
        AddControl("cnvArea", std::move(area));
    }

    bool raiseOnOpen = false;
    bool raiseOnPaint = false;
    std::string message = "raised by the program: " + std::string(100, 'm');
    platform::PicturePtr picture;
    int paints = 0;
    std::vector<platform::Rect> areas;
};

TEST_F(GuiModuleBoundaryTest, WhatTheProgramRaisesComesBackThroughTheModuleWhole) {
    platform::WindowSystem& windows = Module().Windows();
    struct Case {
        const char* name;
        bool onOpen;
        bool onPaint;
    };
    for (const Case& c : {Case{"open", true, false}, Case{"paint", false, true}}) {
        SCOPED_TRACE(c.name);
        HandlerWindow window;
        window.raiseOnOpen = c.onOpen;
        window.raiseOnPaint = c.onPaint;
        try {
            windows.ShowModal(window);
            ADD_FAILURE() << "ShowModal returned";
        } catch (const platform::RuntimeException& e) {
            EXPECT_EQ(e.what(), window.message);
            EXPECT_EQ(e.ClassName(), c.onOpen ? "NilObjectException" : "TypeMismatchException");
        }
        EXPECT_EQ(window.Native(), nullptr);
    }
    // Again after both: nothing of the last failure is left behind.
    HandlerWindow window;
    EXPECT_NO_THROW(windows.ShowModal(window));
    EXPECT_GE(window.paints, 1);
    EXPECT_FALSE(window.areas.empty());
}

TEST_F(GuiModuleBoundaryTest, TheModulesObjectsLiveAndDieInTheProgram) {
    platform::PictureSystem& pictures = Module().Pictures();
    const std::string path = std::string(TEST_SOURCE_DIR) + "/../resources/picAppIcon.png";
    platform::PicturePtr picture = pictures.OpenPicture(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 64);
    platform::PicturePtr mask = picture->Mask(true);
    EXPECT_NE(mask, nullptr);
    EXPECT_EQ(pictures.OpenPicture(path + std::string(300, '/') + "missing.png"), nullptr);

    platform::ColorSpacePtr space = pictures.CreateColorSpaceWithName("kCGColorSpaceGenericRGB");
    ASSERT_NE(space, nullptr);
    platform::PictureContextPtr context = pictures.NewPictureContext(32, 32, *space);
    ASSERT_NE(context, nullptr);
    context->ClearRect(platform::MakeRect(0, 0, 32, 32));
    context->Flush();
    std::vector<platform::PicturePtr> kept = {context->CopyPicture(), context->CopyPictureMask()};
    context.reset();
    space.reset();
    for (const platform::PicturePtr& p : kept) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Width(), 32);
    }

    // A picture of the module's drawn by the module into a window of the program's.
    HandlerWindow window;
    window.picture = picture;
    EXPECT_NO_THROW(Module().Windows().ShowModal(window));
    EXPECT_GE(window.paints, 1);
}

}  // namespace
