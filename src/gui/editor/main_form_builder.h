#pragma once

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class Texts;

/// Creates the configuration window's widgets with their object names and remembers every
/// caption, so that one call shows them all in the current language. Widgets whose text or
/// value comes from the editor model are created without a caption.
class FormBuilder
{
  public:
    /// `window` names the key prefix: captions are looked up as "<window>.<control>.caption".
    FormBuilder(const Texts& texts, QString window);

    QLabel* label(const QString& name, const char* german);
    /// Names and captions a label made elsewhere (a kind of QLabel).
    QLabel* label(QLabel* w, const QString& name, const char* german);
    QPushButton* button(const QString& name, const char* german);
    QGroupBox* group(const QString& name, const char* german);
    QRadioButton* radio(const QString& name, const char* german);
    QCheckBox* check(const QString& name, const char* german);
    /// A page of `tabs` with its tab caption.
    QWidget* page(QTabWidget* tabs, const QString& name, const char* german);

    /// Controls mirrored from the model.
    QLabel* modelLabel(const QString& name);
    QDoubleSpinBox* spin(const QString& name);
    QSpinBox* intSpin(const QString& name);
    QComboBox* combo(const QString& name);
    QLineEdit* edit(const QString& name);
    /// A clickable coloured panel (its colour comes from the model).
    QFrame* colorPanel(const QString& name);

    /// The caption key of a control: "<window>.<control in lower case>.caption".
    QString keyOf(const QString& name) const;
    /// Any other text to retranslate (a tooltip, a menu title, the window caption).
    void caption(const QString& key, const char* german, std::function<void(const QString&)> apply);

    /// The translated text of a key of this window.
    QString text(const QString& key, const char* german) const;
    /// Sets every remembered caption from the current language.
    void retranslate() const;

  private:
    struct Caption
    {
        QString key;
        QString german;
        std::function<void(const QString&)> apply;
    };
    const Texts& m_texts;
    QString m_window;
    std::vector<Caption> m_captions;
};
