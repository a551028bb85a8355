/*
 * Checks that the trash-uninstall alert's header keeps an application name on one line and in
 * reading order, whatever characters the name holds. Each case fills the header with FillInHeader
 * and compares the label's stored text with the expected sentence. It then shows the window
 * modally and reads the text that the shown dialog's label holds. LinesOf and SentenceReadsInOrder
 * judge that shown text as Qt lays it out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "app/windows/wndAlertTrashUninstall.h"
#include "support/LinkedGuiModule.h"
#include "support/RegisteredApp.h"

namespace {

// How many lines Qt makes of the text as a selectable label lays it out, given all the width
// it wants: more than one only when something in the text breaks the line.
int LinesOf(const QString& text) {
    QTextDocument document;
    document.setPlainText(text);
    // The blocks' layouts are only filled once the document is laid out, so lineCount is read
    // after asking for the size.
    document.size();  // lays the document out
    int lines = 0;
    // Plain text starts a new block at each paragraph break, so a break counts through the number
    // of blocks as well as through lines within a block.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        lines += block.layout()->lineCount();
    }
    return lines;
}

// Whether every character of the text before and after the name stands left of the next one as
// Qt draws the text on one line: the sentence reads in its own order whatever the name holds.
bool SentenceReadsInOrder(const QString& text, int nameStart, int nameEnd) {
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line this wide keeps Qt from wrapping, so only characters in the text can move later
    // characters left.
    line.setLineWidth(100000);
    layout.endLayout();
    auto inOrder = [&](int from, int to) {
        for (int i = from; i + 1 < to; ++i) {
            // cursorToX gives the x of the caret before character i; in "ab" read left to right,
            // position 0 sits at 0 and position 1 at the width of a, strictly further right.
            if (line.cursorToX(i) >= line.cursorToX(i + 1)) {
                return false;
            }
        }
        return true;
    };
    // The name itself may run either way, but the opening quote must sit left of the position just
    // after the closing quote, which is at nameEnd.
    return inOrder(0, nameStart) && inOrder(nameEnd + 1, static_cast<int>(text.size())) &&
           line.cursorToX(nameStart - 1) < line.cursorToX(nameEnd + 1);
}

class AlertHeaderOnScreen : public ::testing::Test {
  protected:
    // Lets the windows be created and shown without a display server.
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override { platform::Gui()->Windows(); }

    // The header's text as the shown window's label holds it.
    QString ShownHeader(AlertWindow& window) {
        QString shown;
        // Queued before ShowModal, so it runs once the modal event loop handles events, while the
        // dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->findChild<QLabel*>("lblHeader")->text();
            // Rejecting ends the modal loop, so ShowModal returns and shown holds the label's
            // text.
            dialog->done(QDialog::Rejected);
        });
        window.ShowModal();
        return shown;
    }

    LinkedGuiModule module;
    RegisteredApp app;
};

TEST_F(AlertHeaderOnScreen, ANameShowsOnOneLineWhateverItHolds) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    };
    // Each control or separator becomes one space, so CR LF gives two spaces; letters beyond ASCII
    // and markup pass unchanged.
    const Case cases[] = {
        {"a line feed, as %0A in a trash info file", "Photo\nOrganizer", "Photo Organizer"},
        {"a carriage return and line feed", "Photo\r\nOrganizer", "Photo  Organizer"},
        {"a tab", "Photo\tOrganizer", "Photo Organizer"},
        {"vertical tab, form feed, bell and escape", "a\vb\fc\ad\x1B", "a b c d "},
        {"a NUL, as %00", std::string("Photo\0Organizer", 15), "Photo Organizer"},
        {"DEL", "Photo\x7FOrganizer", "Photo Organizer"},
        {"next line, a C1 control", "Photo\u0085Organizer", "Photo Organizer"},
        {"other C1 controls", "\u0080a\u009Bb\u009F", " a b "},
        {"the line separator", "Photo\u2028Organizer", "Photo Organizer"},
        {"the paragraph separator", "Photo\u2029Organizer", "Photo Organizer"},
        {"the two frame marks of Qt's text documents", "a\uFDD0b\uFDD1c", "a b c"},
        {"only breaks", "\n\n", "  "},
        {"letters beyond ASCII stay", "Caf\u00E9 \u00A0\u2027\u00C2\u0100",
         "Caf\u00E9 \u00A0\u2027\u00C2\u0100"},
        {"markup stays text", "<b>Foo</b> & Bar", "<b>Foo</b> & Bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wndAlertTrashUninstall window;
        window.FillInHeader(c.name);
        std::string header = "You have attempted to remove the application \"" + c.shown +
                             "\" by simply moving it to Trash.";
        EXPECT_EQ(window.lblHeader()->Text, header);
        QString shown = ShownHeader(window);
        EXPECT_EQ(shown, QString::fromStdString(header));
        // One line shows that no break in the name reached the label.
        EXPECT_EQ(LinesOf(shown), 1);
    }
}

TEST_F(AlertHeaderOnScreen, NoDirectionalControlInANameTurnsTheSentenceAround) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    };
    // Embeddings, overrides, isolates and their pops are dropped even when unbalanced, while
    // right-to-left letters and the two plain marks U+200E and U+200F stay.
    const Case cases[] = {
        {"right-to-left override", "\u202EPhoto.app", "Photo.app"},
        {"left-to-right override", "\u202DPhoto\u202C.app", "Photo.app"},
        {"right-to-left embedding", "Photo \u202B2\u202C", "Photo 2"},
        {"left-to-right embedding", "\u202APhoto", "Photo"},
        {"right-to-left isolate, never closed", "Photo\u2067 2", "Photo 2"},
        {"left-to-right and first-strong isolates", "\u2066a\u2069\u2068b\u2069", "ab"},
        {"a pop without a push", "\u2069\u202CPhoto", "Photo"},
        {"Hebrew with digits stays", "\u05E6\u05D9\u05DC\u05D5\u05DD 2",
         "\u05E6\u05D9\u05DC\u05D5\u05DD 2"},
        {"Arabic stays", "\u0627\u0644\u0635\u0648\u0631", "\u0627\u0644\u0635\u0648\u0631"},
        {"the marks that only mark stay", "a\u200Fb\u200E", "a\u200Fb\u200E"},
    };
    const std::string before = "You have attempted to remove the application \"";
    const std::string after = "\" by simply moving it to Trash.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wndAlertTrashUninstall window;
        window.FillInHeader(c.name);
        EXPECT_EQ(window.lblHeader()->Text, before + c.shown + after);
        QString shown = ShownHeader(window);
        EXPECT_EQ(shown.toStdString(), before + c.shown + after);
        // Positions count UTF-16 units, as QString holds them; for "Photo 2", nameEnd is nameStart
        // plus 7.
        int nameStart = static_cast<int>(QString::fromStdString(before).size());
        int nameEnd = nameStart + static_cast<int>(QString::fromStdString(c.shown).size());
        // A Hebrew or Arabic name may run right to left within itself; only the sentence around it
        // must read left to right.
        EXPECT_TRUE(SentenceReadsInOrder(shown, nameStart, nameEnd)) << shown.toStdString();
    }
}

}  // namespace
