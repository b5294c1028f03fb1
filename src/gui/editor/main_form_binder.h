#pragma once

#include "model/control_states.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class EditorModel;
class QButtonGroup;
class QWidget;

/// Mirrors every control state of an EditorModel into the widget (or menu action) of the same
/// objectName below a root widget, and hands the user's edits back to the model's userSet...
/// operations. One refresh and one edit connection per ControlKind; a refresh never comes back
/// as a user edit.
class ModelBinder : public QObject
{
    Q_OBJECT
  public:
    ModelBinder(EditorModel& model, QWidget& root, QObject* parent = nullptr);

    /// Finds the object of every model name below the root, connects its edits and shows the
    /// model's state. Call once, after the widgets exist.
    void bindAll();
    /// Shows the model's current state of one control.
    void refresh(const QString& name);
    /// Model names without an object below the root.
    QStringList unbound() const;

    /// A colour value 0x00BBGGRR as a QColor.
    static QColor toQColor(int color);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using Connect = void (ModelBinder::*)(QObject*, const QString&);
    using Refresh = void (ModelBinder::*)(QObject*, const ControlState&);
    struct KindBinder
    {
        ControlKind kind;
        Connect connectEdits;
        Refresh refresh;
    };
    static const KindBinder& binderFor(ControlKind kind);

    void connectSpin(QObject* object, const QString& name);
    void connectCombo(QObject* object, const QString& name);
    void connectRadio(QObject* object, const QString& name);
    void connectCheck(QObject* object, const QString& name);
    void connectEdit(QObject* object, const QString& name);
    void connectPages(QObject* object, const QString& name);
    void connectNothing(QObject*, const QString&) {}

    void refreshSpin(QObject* object, const ControlState& state);
    void refreshCombo(QObject* object, const ControlState& state);
    void refreshCheckable(QObject* object, const ControlState& state);
    void refreshEdit(QObject* object, const ControlState& state);
    void refreshLabel(QObject* object, const ControlState& state);
    void refreshPage(QObject* object, const ControlState& state);
    void refreshPages(QObject* object, const ControlState& state);
    void refreshNothing(QObject*, const ControlState&) {}
    void refreshCommon(QObject* object, const ControlState& state);

    /// Runs a user edit and then shows the model's answer (it may clamp or refuse).
    template <typename Edit> void forward(const QString& name, Edit edit);
    bool updating() const { return m_updating > 0; }

    EditorModel& m_model;
    QWidget& m_root;
    QHash<QString, QPointer<QObject>> m_objects;
    QHash<QString, QButtonGroup*> m_radioGroups;
    int m_updating = 0;
};
