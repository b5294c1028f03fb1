/*
 * Checks how `BeginConfiguration()` carries the type picked in the start window over to the editor
 * model. The list index is turned into a type by `AppState`, and `BeginConfiguration()` then lays
 * the model out for it, applies its measuring range and takes the result as the unmodified state.
 * Called again for the same type, it must leave unsaved edits and that unmodified state alone.
 * Each case builds its own texts, model and state.
 */
#include "editor/begin_configuration.h"

#include "base/texts.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <gtest/gtest.h>

namespace {

TEST(BeginConfiguration, LaysTheModelOutForTheSelectedTypeAndMarksItUnmodified)
{
    const struct
    {
        int before; // type the model was laid out for
        int code;   // type selected in the start window
        const char* page;
        int fullScale;
        const char* unit;
    } cases[] = {
        // The standard page keeps its list on 5.000nS (index 14), the 1000 mS list on 0.
        {7, 1, "TabSheetConfig", 5000, "nS"},
        {9, 3, "TabSheetConfig", 5000, "nS"},
        {1, 7, "TabSheetConfig1S", 1000, "mS"},
        {3, 11, "TabSheetConfig1S", 1000, "mS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.code);
        Texts texts;
        EditorModel editor(texts);
        AppState state;
        editor.setDeviceType(c.before);
        editor.ShowDeviceTabs();
        editor.ApplyMeasuringRange();
        ASSERT_TRUE(editor.setIndex(QStringLiteral("CB_Messbereich_1S"), 0));
        editor.markUnmodified();
        // This edit leaves the model modified, so the unmodified state checked below has to come
        // from `BeginConfiguration()`. The two range lists stand on different entries, 0 and 14,
        // so reading the wrong one would show in full scale and unit.
        editor.userSetIndex(QStringLiteral("CB_Messbereich"), 14);
        ASSERT_TRUE(editor.isModified());
        state.setDeviceListIndex(DeviceCatalog::byCode(c.code)->listIndex);
        state.SelectDeviceTypeFromList();
        ASSERT_FALSE(state.deviceTypeChosen());

        BeginConfiguration(editor, state);

        EXPECT_EQ(editor.deviceType(), c.code);
        EXPECT_TRUE(editor.visible(QString::fromLatin1(c.page)));
        EXPECT_EQ(editor.RangeFullScale, c.fullScale);
        EXPECT_EQ(editor.RangeUnit, QString::fromLatin1(c.unit));
        EXPECT_FALSE(editor.isModified());
        EXPECT_TRUE(state.deviceTypeChosen());
    }
}

TEST(BeginConfiguration, StartedAgainForTheSameTypeKeepsTheUnsavedChanges)
{
    Texts texts;
    EditorModel editor(texts);
    AppState state;
    state.setDeviceListIndex(DeviceCatalog::byCode(1)->listIndex);
    state.SelectDeviceTypeFromList();
    BeginConfiguration(editor, state);
    editor.userSetValue(QStringLiteral("FloatSpinEdit_r_min"), 44);
    ASSERT_TRUE(editor.isModified());

    BeginConfiguration(editor, state);

    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(editor.value(QStringLiteral("FloatSpinEdit_r_min")), 44);
    // Had the second call marked the model anew, 44 would be its unmodified value and going back
    // to 20 would count as a change.
    editor.userSetValue(QStringLiteral("FloatSpinEdit_r_min"), 20);
    EXPECT_FALSE(editor.isModified()) << "the unmodified state is still the first Start's";
}

} // namespace
