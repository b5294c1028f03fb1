#include "gui/widgets/keyboard_access.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

const QChar kLiteralAmpersand(0xE000); // a private-use stand-in while markers are removed

/// A caption with a mnemonic on its first letter or digit not in `used`; unchanged (without
/// any) when every one is taken.
QString withMnemonic(const QString& caption, QSet<QChar>& used)
{
    const QString plain = WithoutMnemonic(caption);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (!c.isLetterOrNumber() || used.contains(c.toLower()))
            continue;
        used.insert(c.toLower());
        QString marked = plain;
        marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Each "&" before i has become two.
        const qsizetype shift = plain.left(i).count(QLatin1Char('&'));
        marked.insert(i + shift, QLatin1Char('&'));
        return marked;
    }
    QString unmarked = plain;
    return unmarked.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString stripForName(QString text)
{
    text = WithoutMnemonic(text).trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

/// The tab page `w` lies on, or nullptr outside any page of `window`.
QWidget* pageOf(QWidget* w, QWidget* window)
{
    QWidget* page = nullptr;
    for (QWidget* p = w; p && p != window; p = p->parentWidget()) {
        QWidget* parent = p->parentWidget();
        // A page's parent is the tab widget's stack, whose parent is the tab widget.
        if (parent && qobject_cast<QTabWidget*>(parent->parentWidget()))
            page = p;
    }
    return page;
}

/// Mnemonic-bearing captions below `window`, each with how it is read and set.
struct Captioned
{
    QWidget* widget;
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

std::vector<Captioned> captionedBelow(QWidget& window)
{
    std::vector<Captioned> found;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QToolButton*>(w))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().isEmpty())
                found.push_back({w, [button] { return button->text(); },
                                 [button](const QString& t) { button->setText(t); }});
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && label->textFormat() != Qt::RichText && !label->text().isEmpty())
                found.push_back({w, [label] { return label->text(); },
                                 [label](const QString& t) { label->setText(t); }});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->isCheckable() && !group->title().isEmpty())
                found.push_back({w, [group] { return group->title(); },
                                 [group](const QString& t) { group->setTitle(t); }});
        }
    }
    return found;
}

} // namespace

QString WithoutMnemonic(const QString& caption)
{
    QString text = caption;
    text.replace(QStringLiteral("&&"), QString(kLiteralAmpersand));
    text.remove(QLatin1Char('&'));
    text.replace(kLiteralAmpersand, QLatin1Char('&'));
    return text;
}

void NameInput(QWidget* input, const QString& name)
{
    if (input)
        input->setAccessibleName(stripForName(name));
}

void NameAfterLabel(QWidget* input, QLabel* label)
{
    if (!input || !label)
        return;
    label->setBuddy(input);
    NameInput(input, label->text());
}

void AssignMnemonics(QWidget& window, QMenuBar* menus)
{
    QSet<QChar> used;
    if (menus) {
        for (QAction* action : menus->actions()) {
            if (!action->text().isEmpty())
                action->setText(withMnemonic(action->text(), used));
            // Each menu's items are a scope of their own.
            if (QMenu* menu = action->menu()) {
                QSet<QChar> items;
                for (QAction* item : menu->actions()) {
                    // The recent files carry their numbers as mnemonics already.
                    if (item->isSeparator() || item->text().isEmpty() ||
                        item->objectName().startsWith(QLatin1String("RecentFile")))
                        continue;
                    item->setText(withMnemonic(item->text(), items));
                }
            }
        }
    }
    const std::vector<Captioned> captioned = captionedBelow(window);
    // Outside the pages first: those stay in view whatever page is shown.
    for (const Captioned& c : captioned)
        if (!pageOf(c.widget, &window))
            c.set(withMnemonic(c.get(), used));
    std::vector<QWidget*> pages;
    for (const Captioned& c : captioned)
        if (QWidget* page = pageOf(c.widget, &window);
            page && std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.push_back(page);
    for (QWidget* page : pages) {
        QSet<QChar> onPage = used;
        for (const Captioned& c : captioned)
            if (pageOf(c.widget, &window) == page)
                c.set(withMnemonic(c.get(), onPage));
    }
}
