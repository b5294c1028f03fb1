/*
 * Edits a report template as rich text and writes it back as template HTML. Template sizes are
 * millimetres while the editor works in screen pixels, so load() converts one way and
 * templateText() the other; saving and previewing both go through templateText(). Picture boxes
 * and frames appear as grey placeholder images whose names carry the box kind and text, and the
 * editor's size table is keyed the same way. The toolbars are built first, since retranslate() and
 * the format display look their actions up by object name. A preview is only requested by signal;
 * the receiver prepares it.
 */
#include "gui/report/report_designer_window.h"

#include "base/data_folders.h"

#include "base/file_extension.h"
#include "base/safe_file.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/report/report_engine.h"
#include "gui/report/report_insert_dialog.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/rich_text_resources.h"
#include "gui/widgets/window_support.h"
#include "report/report_values.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// The key serves both as index into boxSizes and as image name in the document, for example
// "box:Chart1". Its two prefixes must stay equal to the URL schemes that
// TemplateEdit::loadResource() tests for.
QString boxKey(ReportBoxKind kind, const QString& text)
{
    return (kind == ReportBoxKind::Picture ? QStringLiteral("box:") : QStringLiteral("frame:")) +
           text;
}

// An inch has 25.4 mm, so a 96 dpi screen gives about 3.78 pixels per millimetre.
double pxPerMm()
{
    return PreparedReport::screenDpi() / 25.4;
}

/// A box as the designer shows it: a grey frame with its text.
QImage boxPlaceholder(const QString& text, QSizeF size)
{
    constexpr double scale = 2.0; // crisp on high-density screens too
    // At least one pixel each way, because a QImage of zero width or height is null and cannot be
    // painted on. A box of 200 by 80 becomes an image of 400 by 160.
    QImage image(std::max(1, qRound(size.width() * scale)),
                 std::max(1, qRound(size.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(235, 235, 235));
    QPainter p(&image);
    // From here on coordinates are those of the unscaled box, so the sizes below need no factor.
    p.scale(scale, scale);
    p.setPen(QPen(QColor(120, 120, 120), 1.0, Qt::DashLine));
    // The half-pixel offset and the size reduced by one keep the one-pixel pen wholly inside the
    // image; on the edge itself half of the line would be cut off.
    p.drawRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)));
    p.setPen(QColor(80, 80, 80));
    // The size is turned back into whole millimetres for display: 378 pixels at 96 dpi read as 100
    // mm.
    const QString label = QStringLiteral("%1\n%2 \u00d7 %3 mm")
                              .arg(text)
                              .arg(size.width() / pxPerMm(), 0, 'f', 0)
                              .arg(size.height() / pxPerMm(), 0, 'f', 0);
    p.drawText(QRectF(QPointF(4, 4), size - QSizeF(8, 8)), Qt::AlignCenter | Qt::TextWordWrap,
               label);
    return image;
}

} // namespace

/// The editor: boxes of the template come from here, drawn at the size they were given.
class TemplateEdit : public QTextEdit
{
  public:
    using QTextEdit::QTextEdit;

    // Sizes in screen pixels under the key that boxKey() makes. Filled by registerBox().
    QHash<QString, QSizeF> boxSizes;
    QString pictureFolder; ///< the template's folder; empty: no picture

    // QTextDocument asks here for resources it does not already hold, so a placeholder added by
    // registerBox() is normally found without this call.
    QVariant loadResource(int type, const QUrl& url) override
    {
        const QString scheme = url.scheme();
        if (type == QTextDocument::ImageResource &&
            (scheme == QLatin1String("box") || scheme == QLatin1String("frame"))) {
            // Decoding gives back the plain box text, which is what the size table is keyed by:
            // "box:a%23b" is looked up as "box:a#b".
            const QString text = url.path(QUrl::FullyDecoded);
            const QString key = scheme + QLatin1Char(':') + text;
            // A box that was never registered, such as one pasted in, is drawn at 200 by 80
            // pixels.
            return boxPlaceholder(text, boxSizes.value(key, QSizeF(200, 80)));
        }
        // The template's other pictures as the report shows them, and nothing else.
        if (type == QTextDocument::ImageResource) {
            if (const QImage picture = TemplatePicture(pictureFolder, url); !picture.isNull())
                return picture;
        }
        return UnloadedResource(type);
    }
};

ReportDesignerWindow::ReportDesignerWindow(const QString& path, const ReportTemplate& report,
                                           const Texts& texts, UserMessages& messages,
                                           QWidget* parent)
    : QMainWindow(parent), m_path(path), m_texts(texts), m_messages(messages)
{
    setObjectName(QStringLiteral("ReportDesigner1"));
    resize(980, 900);
    placeWhenShown(*this);
    m_edit = new TemplateEdit(this);
    m_edit->setObjectName(QStringLiteral("DesignerEdit"));
    m_edit->setAcceptRichText(true);
    // Lines wrap where they will on paper: the width between the page margins.
    m_edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_edit->setLineWrapColumnOrWidth(
        qRound((PreparedReport::kPageWidthMm - 2 * PreparedReport::kSideMarginMm) * pxPerMm()));
    setCentralWidget(m_edit);
    // Must come before load() and retranslate(), which work on the widgets and actions created
    // here.
    buildToolBars();
    m_note = new QLabel(this);
    MakePlainText(*m_note);
    statusBar()->addWidget(m_note, 1);
    load(report);
    retranslate();
    // Called once by hand because the signal that keeps the format bar up to date is connected
    // only afterwards.
    showCurrentFormat();
    connect(&m_texts, &Texts::changed, this, &ReportDesignerWindow::retranslate);
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this,
            &ReportDesignerWindow::showCurrentFormat);
    connect(m_edit->document(), &QTextDocument::modificationChanged, this,
            &ReportDesignerWindow::updateTitle);
}

ReportDesignerWindow::~ReportDesignerWindow() = default;

// The action becomes a child of the window under its object name, which is how retranslate(),
// showCurrentFormat() and the shortcut lines find it again.
QAction* ReportDesignerWindow::makeAction(const char* objectName, std::function<void()> slot,
                                          bool checkable)
{
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setCheckable(checkable);
    // The toggle buttons pass no slot, since they react to toggled() and not to triggered().
    if (slot)
        connect(action, &QAction::triggered, this, std::move(slot));
    return action;
}

void ReportDesignerWindow::buildToolBars()
{
    QToolBar* file = addToolBar(QString());
    file->setObjectName(QStringLiteral("DesignerFileBar"));
    file->addAction(makeAction("BtnSave", [this] { save(); }));
    file->addAction(makeAction("BtnSaveAs", [this] { saveAs(); }));
    file->addAction(makeAction("BtnPreview", [this] { requestPreview(); }));
    file->addAction(makeAction("BtnClose", [this] { close(); }));
    findChild<QAction*>(QStringLiteral("BtnSave"))->setShortcut(QKeySequence::Save);

    QToolBar* insert = addToolBar(QString());
    insert->setObjectName(QStringLiteral("DesignerInsertBar"));
    insert->addAction(makeAction("BtnInsertTable", [this] { askTable(); }));
    insert->addAction(makeAction("BtnInsertBox", [this] { askPictureBox(); }));
    m_variables = new QToolButton(insert);
    m_variables->setObjectName(QStringLiteral("BtnInsertVariable"));
    m_variables->setPopupMode(QToolButton::InstantPopup);
    // The menu starts empty; fillVariableMenu() fills it on each retranslation.
    m_variables->setMenu(new QMenu(m_variables));
    insert->addWidget(m_variables);

    addToolBarBreak();
    QToolBar* format = addToolBar(QString());
    format->setObjectName(QStringLiteral("DesignerFormatBar"));
    m_font = new QFontComboBox(format);
    m_font->setObjectName(QStringLiteral("CbFont"));
    format->addWidget(m_font);
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // Only the family is set in this format, so merging it leaves size, weight and colour of
        // the text as they are.
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        mergeFormat(f);
    });
    m_size = new QComboBox(format);
    m_size->setObjectName(QStringLiteral("CbFontSize"));
    m_size->setEditable(true);
    for (int pt : {7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        m_size->addItem(QString::number(pt));
    format->addWidget(m_size);
    connect(m_size, &QComboBox::textActivated, this, [this](const QString& size) {
        const double pt = QLocale().toDouble(size);
        if (pt <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(pt);
        mergeFormat(f);
    });

    // Builds a checkable action that merges one character property. toggled() also fires when code
    // calls setChecked(), which is why showCurrentFormat() has to block signals.
    const auto toggle = [this](const char* name, auto apply) {
        QAction* action = makeAction(name, {}, true);
        connect(action, &QAction::toggled, this, [this, apply](bool on) {
            QTextCharFormat f;
            apply(f, on);
            mergeFormat(f);
        });
        return action;
    };
    format->addAction(toggle("BtnBold", [](QTextCharFormat& f, bool on) {
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    }));
    format->addAction(
        toggle("BtnItalic", [](QTextCharFormat& f, bool on) { f.setFontItalic(on); }));
    format->addAction(
        toggle("BtnUnderline", [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); }));
    findChild<QAction*>(QStringLiteral("BtnBold"))->setShortcut(QKeySequence::Bold);
    findChild<QAction*>(QStringLiteral("BtnItalic"))->setShortcut(QKeySequence::Italic);
    findChild<QAction*>(QStringLiteral("BtnUnderline"))->setShortcut(QKeySequence::Underline);
    format->addSeparator();

    // An action group is exclusive by default, so checking one alignment unchecks the others.
    auto* alignments = new QActionGroup(this);
    // AlignAbsolute keeps left and right from being swapped in right-to-left text.
    const struct
    {
        const char* name;
        Qt::Alignment alignment;
    } aligns[] = {{"BtnAlignLeft", Qt::AlignLeft | Qt::AlignAbsolute},
                  {"BtnAlignCenter", Qt::AlignHCenter},
                  {"BtnAlignRight", Qt::AlignRight | Qt::AlignAbsolute},
                  {"BtnAlignJustify", Qt::AlignJustify}};
    for (const auto& a : aligns) {
        // Copied because the lambda lives on after the local array is gone.
        const Qt::Alignment alignment = a.alignment;
        QAction* action = makeAction(
            a.name, [this, alignment] { m_edit->setAlignment(alignment); }, true);
        alignments->addAction(action);
        format->addAction(action);
    }
}

QString ReportDesignerWindow::text(const QString& key, const QString& german) const
{
    return m_texts.window(QStringLiteral("treportdesigner.") + key, german);
}

// Runs at construction and on each language change, and must be able to run repeatedly. The texts
// kept in members are used later by updateTitle(), saveAs() and closeEvent().
void ReportDesignerWindow::retranslate()
{
    const struct
    {
        const char* name;
        const char* german;
    } actions[] = {
        {"BtnSave", "Speichern"},
        {"BtnSaveAs", "Speichern unter"},
        {"BtnPreview", "Vorschau"},
        {"BtnClose", "Schließen"},
        {"BtnBold", "Fett"},
        {"BtnItalic", "Kursiv"},
        {"BtnUnderline", "Unterstrichen"},
        {"BtnAlignLeft", "Links"},
        {"BtnAlignCenter", "Zentriert"},
        {"BtnAlignRight", "Rechts"},
        {"BtnAlignJustify", "Blocksatz"},
        {"BtnInsertTable", "Tabelle"},
        {"BtnInsertBox", "Bildbox"},
    };
    // Each name here must be the object name of an action made in buildToolBars(), because the
    // result of findChild() is used directly. The text key is derived from it: "BtnSaveAs" asks
    // for "treportdesigner.btnsaveas.caption".
    for (const auto& a : actions)
        findChild<QAction*>(QString::fromLatin1(a.name))
            ->setText(text(QString::fromLatin1(a.name).toLower() + QStringLiteral(".caption"),
                           QString::fromUtf8(a.german)));
    m_variables->setText(
        text(QStringLiteral("btninsertvariable.caption"), QStringLiteral("Variable")));
    m_note->setText(text(QStringLiteral("boxnote"),
                         QString::fromUtf8("Variablen: [Name], \"[[\" druckt \"[\". Bildboxen "
                                           "Chart1/Chart2: Breite und Höhe in Millimetern.")));
    m_caption = text(QStringLiteral("caption"), QStringLiteral("Berichtsvorlage"));
    NameInput(m_edit, m_caption);
    NameInput(m_font, text(QStringLiteral("cbfont.accessible"), QStringLiteral("Schriftart")));
    NameInput(m_size,
              text(QStringLiteral("cbfontsize.accessible"), QString::fromUtf8("Schriftgröße")));
    m_filter = text(QStringLiteral("filter"), QStringLiteral("Berichtsvorlage|*.lrf"));
    m_saveQuestion = text(QStringLiteral("savequestion"),
                          QString::fromUtf8("Die Vorlage wurde geändert. Speichern?"));
    m_ownOrigin = text(QStringLiteral("origin.own"), QStringLiteral("eigene Vorlage"));
    m_readOnlyOrigin =
        text(QStringLiteral("origin.readonly"),
             QString::fromUtf8("mitgelieferte Vorlage, Speichern legt eine eigene an"));
    // The title comes last, since it is put together from the caption and origin texts fetched
    // above.
    fillVariableMenu();
    updateTitle();
}

void ReportDesignerWindow::fillVariableMenu()
{
    QMenu* menu = m_variables->menu();
    // Clearing also deletes the old actions, which belong to the menu, and their connections with
    // them.
    menu->clear();
    // The standard list is taken only when none is set, so a list given to setVariables() survives
    // a language change. An empty list given there brings the standard one back.
    if (m_variableList.isEmpty())
        for (const ReportVariable& v : ReportVariables())
            m_variableList.append({QString::fromLatin1(v.name), QString::fromUtf8(v.description)});
    for (const Variable& v : std::as_const(m_variableList)) {
        const QString& name = v.name;
        const QString description =
            text(QStringLiteral("variable.") + name.toLower(), v.description);
        QAction* action = menu->addAction(name + QStringLiteral(" \u2013 ") + description);
        action->setData(name);
        // The name is captured by value, as the action outlives this loop. The translated
        // description is for display only and does not get into the template.
        connect(action, &QAction::triggered, this, [this, name] { insertVariable(name); });
    }
}

void ReportDesignerWindow::setVariables(QList<Variable> variables)
{
    m_variableList = std::move(variables);
    fillVariableMenu();
}

// `writable` replaces the file system's answer in folderWritable(); an empty function leaves the
// decision to QFileInfo. The title is refreshed because the origin shown in it depends on both
// values.
void ReportDesignerWindow::setOwnTemplateFolder(const QString& folder,
                                                std::function<bool(const QString&)> writable)
{
    m_ownFolder = folder;
    m_writable = std::move(writable);
    updateTitle();
}

bool ReportDesignerWindow::folderWritable(const QString& path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    return m_writable ? m_writable(folder) : QFileInfo(folder).isWritable();
}

void ReportDesignerWindow::updateTitle()
{
    // Which folder the template is from: the user's own, or one "Speichern" will not touch.
    QString origin;
    // The origin stays empty unless both the file and the user's own folder are known, and also
    // for a writable folder elsewhere. Both sides are compared as absolute paths.
    if (!m_path.isEmpty() && !m_ownFolder.isEmpty()) {
        if (QFileInfo(m_path).absolutePath() == QDir(m_ownFolder).absolutePath())
            origin = m_ownOrigin;
        else if (!folderWritable(m_path))
            origin = m_readOnlyOrigin;
    }
    // A changed template of the user's own reads "Berichtsvorlage (eigene Vorlage) - <path> *" in
    // German.
    QString title = m_caption;
    if (!origin.isEmpty())
        title += QStringLiteral(" (") + origin + QLatin1Char(')');
    title += QStringLiteral(" - ") + m_path;
    if (m_edit->document()->isModified())
        title += QStringLiteral(" *");
    SetPlainWindowTitle(*this, title);
}

// Boxes of the same kind and text share one entry, so the size registered last is the one the
// placeholder is drawn at.
void ReportDesignerWindow::registerBox(ReportBoxKind kind, const QString& boxText, QSizeF sizePx)
{
    // The cast holds because the constructor creates m_edit as a TemplateEdit and nothing here
    // replaces it.
    auto* edit = static_cast<TemplateEdit*>(m_edit);
    const QString key = boxKey(kind, boxText);
    edit->boxSizes.insert(key, sizePx);
    // Replace what an earlier box of the same text left in the document's cache.
    edit->document()->addResource(QTextDocument::ImageResource, QUrl(key),
                                  boxPlaceholder(boxText, sizePx));
}

// Gives the size in screen pixels, not millimetres, or nothing for a box that was not registered.
std::optional<QSizeF> ReportDesignerWindow::boxSize(ReportBoxKind kind,
                                                    const QString& boxText) const
{
    const auto* edit = static_cast<const TemplateEdit*>(m_edit);
    const auto it = edit->boxSizes.constFind(boxKey(kind, boxText));
    if (it == edit->boxSizes.constEnd())
        return std::nullopt;
    return *it;
}

void ReportDesignerWindow::load(const ReportTemplate& report)
{
    // Kept aside because the editor's own HTML would not give it back; templateText() puts it in
    // front again.
    m_leadingComment = report.leadingComment();
    const double scale = pxPerMm();
    const QString html = report.rewriteBoxes([&](const ReportBox& box, int) {
        // A box 100 mm wide becomes about 378 pixels at 96 dpi. The tag written into the editor's
        // HTML carries these pixels in place of the millimetres.
        const QSizeF size(box.widthMm * scale, box.heightMm * scale);
        registerBox(box.kind, box.text, size);
        return ReportTemplate::boxTag(box.kind, box.text, size.width(), size.height());
    });
    // Box sizes and picture folder have to be in place before setHtml(), because the document may
    // ask for its images as soon as it has the text.
    static_cast<TemplateEdit*>(m_edit)->pictureFolder =
        m_path.isEmpty() ? report.folder() : QFileInfo(m_path).absolutePath();
    m_edit->setHtml(html);
    // Loading is not an edit. Without this the title would show a star and closing would ask
    // whether to save.
    m_edit->document()->setModified(false);
}

QString ReportDesignerWindow::templateText() const
{
    const QString html = m_edit->document()->toHtml();
    QString error;
    // The editor's sizes are pixels; the file's are millimetres.
    const double scale = pxPerMm();
    // At this point the fields named widthMm and heightMm hold pixels, so the upper limit for a
    // box is scaled to pixels as well. Otherwise large but permitted boxes would be refused.
    const std::optional<ReportTemplate> edited =
        ReportTemplate::parse(html.toUtf8(), &error, ReportTemplate::kMaxBoxMm * scale);
    if (!edited)
        return html;
    QString result = edited->rewriteBoxes([&](const ReportBox& box, int) {
        // Back to millimetres, rounded to a tenth so that pixel rounding does not creep into the
        // file: 378 pixels at 96 dpi are 100.01 mm and are written as 100.
        return ReportTemplate::boxTag(box.kind, box.text, std::round(box.widthMm / scale * 10) / 10,
                                      std::round(box.heightMm / scale * 10) / 10);
    });
    if (!m_leadingComment.isEmpty())
        result.prepend(m_leadingComment + QLatin1Char('\n'));
    return result;
}

void ReportDesignerWindow::mergeFormat(const QTextCharFormat& format)
{
    // textCursor() returns a copy, so selecting the word below does not change what the user sees
    // selected.
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // Also sets the format for text typed next, which matters where there is no word under the
    // cursor.
    m_edit->mergeCurrentCharFormat(format);
}

// Brings the format bar in line with the text at the cursor. Signals are blocked throughout,
// because the font box and the toggles would otherwise merge the shown format straight back into
// the text and mark the template as changed.
void ReportDesignerWindow::showCurrentFormat()
{
    const QTextCharFormat format = m_edit->currentCharFormat();
    const QSignalBlocker fontBlock(m_font);
    const QSignalBlocker sizeBlock(m_size);
    m_font->setCurrentFont(format.font());
    m_size->setEditText(QString::number(format.font().pointSizeF()));
    const struct
    {
        const char* name;
        // Heavier weights than Bold count as bold too.
        bool on;
    } states[] = {{"BtnBold", format.fontWeight() >= QFont::Bold},
                  {"BtnItalic", format.fontItalic()},
                  {"BtnUnderline", format.fontUnderline()}};
    for (const auto& s : states) {
        QAction* action = findChild<QAction*>(QString::fromLatin1(s.name));
        const QSignalBlocker block(action);
        action->setChecked(s.on);
    }
}

void ReportDesignerWindow::insertVariable(const QString& name)
{
    // A selection, if there is one, is replaced by the variable.
    m_edit->textCursor().insertText(QLatin1Char('[') + name + QLatin1Char(']'));
}

void ReportDesignerWindow::insertPictureBox(const QString& boxText, double widthMm, double heightMm)
{
    const QSizeF size(widthMm * pxPerMm(), heightMm * pxPerMm());
    // Registered before the image goes in, so that the placeholder is ready at the right size when
    // the document draws it.
    registerBox(ReportBoxKind::Picture, boxText, size);
    QTextImageFormat image;
    // The text is percent-encoded, except for spaces, because a "#" or "?" in it would otherwise
    // begin another part of the URL. loadResource() decodes the path to get the box text back.
    image.setName(
        boxKey(ReportBoxKind::Picture, QString::fromUtf8(QUrl::toPercentEncoding(boxText, " "))));
    image.setWidth(size.width());
    image.setHeight(size.height());
    m_edit->textCursor().insertImage(image);
}

void ReportDesignerWindow::insertTable(int rows, int columns)
{
    QTextTableFormat format;
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(160, 160, 160));
    format.setBorderCollapse(true);
    format.setCellPadding(4);
    format.setCellSpacing(0);
    // The table takes the full text width, whatever the number of columns.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    m_edit->textCursor().insertTable(rows, columns, format);
}

void ReportDesignerWindow::askPictureBox()
{
    // Without a request from the dialog the template stays as it is.
    if (const auto request = AskPictureBox(this, m_texts))
        insertPictureBox(request->text, request->widthMm, request->heightMm);
}

void ReportDesignerWindow::askTable()
{
    if (const auto request = AskTableSize(this, m_texts))
        insertTable(request->rows, request->columns);
}

// On failure the user is told, and path and modified mark keep their values, so the edits still
// count as unsaved. The path changes only once the file is written; from then on title, picture
// folder of a preview and the next save refer to the new file.
bool ReportDesignerWindow::saveTo(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QString error;
    // The user's own folder holds the history too: made for the user alone.
    if (!m_ownFolder.isEmpty() && folder == QDir(m_ownFolder).absolutePath() &&
        !CreateUserFolder(folder, &error)) {
        m_messages.showMessage(error);
        return false;
    }
    if (!WriteFileAtomically(path, templateText().toUtf8(), &error, &m_texts)) {
        m_messages.showMessage(error); // it names the file and says why, once
        return false;
    }
    m_path = path;
    m_edit->document()->setModified(false);
    updateTitle();
    return true;
}

bool ReportDesignerWindow::save()
{
    // The target may differ from the loaded file when its folder cannot be written. After success
    // saveTo() makes that target the current path, so the next save starts from there.
    return saveTo(TemplateSavePath(m_path, m_ownFolder, folderWritable(m_path)));
}

bool ReportDesignerWindow::saveAs()
{
    QString path = m_messages.chooseSaveFile(m_filter);
    // An empty name means no file was chosen; false tells the caller that nothing was saved.
    if (path.isEmpty())
        return false;
    path = WithExtension(path, QLatin1String(".lrf"));
    return saveTo(path);
}

void ReportDesignerWindow::requestPreview()
{
    QString error;
    // templateText() has already returned to millimetres, so the parser's default size limit
    // applies here, unlike in templateText() itself.
    std::optional<ReportTemplate> edited = ReportTemplate::parse(templateText().toUtf8(), &error);
    if (!edited) {
        m_messages.showMessage(error);
        return;
    }
    // Its pictures come from the folder of the template being edited.
    if (!m_path.isEmpty())
        edited->setFolder(QFileInfo(m_path).absolutePath());
    emit previewRequested(*edited);
}

void ReportDesignerWindow::closeEvent(QCloseEvent* event)
{
    // The order of the tests matters: an unchanged template closes without a question, a "no"
    // closes and drops the edits, and save() runs only after a "yes". If that save fails the
    // window stays open, so the edits are not lost.
    if (m_edit->document()->isModified() && m_messages.askYesNo(m_caption, m_saveQuestion) &&
        !save()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Loads first and creates a window only for a template that could be read; otherwise the user gets
// the message and the caller a null pointer.
ReportDesignerWindow* OpenReportDesigner(const QString& path, const Texts& texts,
                                         UserMessages& messages, const QString& ownFolder,
                                         QWidget* parent)
{
    QString why;
    const std::optional<ReportTemplate> report = ReportTemplate::load(path, &why);
    if (!report) {
        messages.showMessage(TemplateLoadError(texts, path, why));
        return nullptr;
    }
    auto* window = new ReportDesignerWindow(path, *report, texts, messages, parent);
    // The window deletes itself on closing, so a caller must not use the returned pointer after
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), so the window appears with its full title.
    window->setOwnTemplateFolder(ownFolder);
    window->show();
    return window;
}
