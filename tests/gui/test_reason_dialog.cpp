// The question before a change: what the technician picks and types comes back as the reason,
// a required one cannot be left out, and the dialog fits at 100 % and 200 %.

#include "gui/dialog_answerer.h"
#include "gui/widgets/qt_user_messages.h"
#include "gui/widgets/reason_dialog.h"
#include "gui/window_checks.h"

#include "base/texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using dialogtest::DialogAnswerer;

// These three look the controls up by object name and give null when one is missing. The test
// asserts on all but the OK button before it runs a case's answer.
QComboBox* kindOf(QDialog& d)
{
    return d.findChild<QComboBox*>(QStringLiteral("CB_Grund"));
}
QLineEdit* textOf(QDialog& d)
{
    return d.findChild<QLineEdit*>(QStringLiteral("edit_Grund"));
}
QPushButton* okOf(QDialog& d)
{
    return d.findChild<QPushButton*>(QStringLiteral("BtnOK"));
}

} // namespace

TEST(ReasonDialogTest, WhatIsPickedAndTypedIsTheReasonAndARequiredOneCannotBeLeftOut)
{
    struct Case
    {
        const char* what;
        // Filled in this order: the action about to be done, the reason offered as a start, and
        // whether a reason is required.
        ReasonQuestion question;
        std::function<void(QDialog&)> answer;
        // No value means the question was cancelled. That is different from an empty AuditReason,
        // which means OK was pressed without giving anything.
        std::optional<AuditReason> expected;
    };
    const AuditReason last{QStringLiteral("fault"), QStringLiteral("Relais klebt")};
    const std::vector<Case> cases = {
        {"a kind and words",
         {QStringLiteral("Konfiguration schreiben"), {}, false},
         [](QDialog& d) {
             // The kind is found by the key stored with the entry, not by its visible text, and
             // the same key comes back in the reason.
             kindOf(d)->setCurrentIndex(kindOf(d)->findData(QStringLiteral("maintenance")));
             // The blanks around the words are typed on purpose: the expected reason has them
             // trimmed off.
             QTest::keyClicks(textOf(d), QStringLiteral("  Sensor getauscht "));
             okOf(d)->click();
         },
         AuditReason{QStringLiteral("maintenance"), QStringLiteral("Sensor getauscht")}},
        {"nothing, where none is required",
         {QStringLiteral("Ausgangstest"), {}, false},
         [](QDialog& d) {
             EXPECT_TRUE(okOf(d)->isEnabled());
             okOf(d)->click();
         },
         AuditReason{}},
        {"the last one offered again and taken",
         {QStringLiteral("Ausgangstest"), last, true},
         [](QDialog& d) {
             // The reason offered fills both fields, so a required question can be confirmed
             // straight away.
             EXPECT_EQ(kindOf(d)->currentData().toString(), QStringLiteral("fault"));
             EXPECT_EQ(textOf(d)->text(), QStringLiteral("Relais klebt"));
             okOf(d)->click();
         },
         last},
        {"required: OK only once something is given",
         {QStringLiteral("Abgleich schreiben"), {}, true},
         [](QDialog& d) {
             EXPECT_FALSE(okOf(d)->isEnabled());
             // Blanks alone do not count as a reason, so OK stays off. A kind without words is
             // enough, and the blanks still in the field come back as an empty text.
             QTest::keyClicks(textOf(d), QStringLiteral("   "));
             EXPECT_FALSE(okOf(d)->isEnabled());
             kindOf(d)->setCurrentIndex(kindOf(d)->findData(QStringLiteral("calibration")));
             EXPECT_TRUE(okOf(d)->isEnabled());
             okOf(d)->click();
         },
         AuditReason{QStringLiteral("calibration"), QString()}},
        {"cancelled",
         {QStringLiteral("Konfiguration schreiben"), last, false},
         [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("BtnAbbrechen"))->click(); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtUserMessages messages;
        bool asked = false;
        // askReason() returns only when its dialog has been answered, so the answerer has to be in
        // place before the call.
        DialogAnswerer answerer([&](QDialog& d) {
            asked = d.objectName() == QLatin1String("ReasonDialog");
            // An ASSERT in here leaves only this lambda, not the test.
            ASSERT_TRUE(asked) << d.metaObject()->className();
            ASSERT_NE(kindOf(d), nullptr);
            ASSERT_NE(textOf(d), nullptr);
            // The pick-list: none, then the five kinds in their order.
            EXPECT_EQ(kindOf(d)->count(), 6);
            EXPECT_EQ(kindOf(d)->itemText(1), QStringLiteral("Inbetriebnahme"));
            EXPECT_EQ(kindOf(d)->itemText(5), QStringLiteral("Rücksetzen"));
            c.answer(d);
        });
        EXPECT_EQ(messages.askReason(c.question), c.expected);
        // Checked separately because an expected result such as the empty reason could also come
        // back without a dialog having been shown.
        EXPECT_TRUE(asked);
    }
}

TEST(ReasonDialogTest, FitsItsTextsAt100And200Percent)
{
    Texts texts;
    // Both screens must exist under these names on the platform the tests run on; a missing one
    // fails the assertion below instead of skipping the scale.
    for (const char* name : {"desk", "desk-200"}) {
        SCOPED_TRACE(name);
        QScreen* screen = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QLatin1String(name))
                screen = s;
        ASSERT_NE(screen, nullptr);
        ReasonDialog dialog(
            {QStringLiteral("Konfiguration wiederherstellen"),
             {QStringLiteral("commissioning"), QStringLiteral("Erstinbetriebnahme")},
             true},
            texts);
        // Moved before it is shown, so that it opens on the wanted screen and is laid out at that
        // screen's scale. The small offset keeps its frame off the corner.
        dialog.move(screen->availableGeometry().topLeft() + QPoint(20, 20));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.screen(), screen);
        // The frame geometry includes the title bar and borders, so the whole window has to fit,
        // not just its contents.
        EXPECT_TRUE(screen->availableGeometry().contains(dialog.frameGeometry()))
            << dialog.width() << "x" << dialog.height();
        EXPECT_EQ(windowchecks::clippedControls(dialog), QStringList());
        windowchecks::saveShot(dialog, QStringLiteral("ReasonDialog"));
    }
}
