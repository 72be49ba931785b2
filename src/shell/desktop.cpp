#include "shell/desktop.h"

#include "shell/appearance.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QPainter>
#include <QPen>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace shell {

namespace {

constexpr const char *kDialogFamily = "MS Sans Serif";

// Qt's texts that its Italian catalogue leaves in English, by Qt's context and source text. A table in
// the program rather than a catalogue file: a handful of texts needs no translation tool in the build.
struct QtText {
    const char *context, *source, *italian;
};
constexpr QtText kQtTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "Cartella"},
    {"QAbstractFileIconProvider", "Drive", "Unità"},
    {"QPrintSettingsOutput", "Pages", "Pagine"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Stampa fronte/retro"},
    {"QPrintSettingsOutput", "Off", "Disattivata"},
    {"QPrintSettingsOutput", "Long side binding", "Rilegatura sul lato lungo"},
    {"QPrintSettingsOutput", "Short side binding", "Rilegatura sul lato corto"},
    {"QPrintPropertiesWidget", "Advanced", "Avanzate"},
};

// Installed after Qt's own catalogue, so asked before it.
class QtTextsInItalian : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override {
        if (!context || !sourceText) return {};
        for (const QtText &t : kQtTexts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(sourceText, t.source) == 0)
                return QString::fromUtf8(t.italian);
        return {};
    }
};

// The file dialog's model writes dates and sizes in the system's locale, which may not be Italian: the
// program gives them in Italian, as the rest of the dialog speaks.
class ItalianFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == 1 && !files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
            if (index.column() == 3) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Widens each column of a file dialog's detail view to its caption and to the texts of the rows listed
// (a type such as "Documento PDF" is wider than the width Qt gives the type column); never narrows one.
void WidenFileColumns(QTreeView *details, const std::vector<int> &widths = {}) {
    QHeaderView *header = details->header();
    for (int i = 0; i < header->count(); ++i) {
        const int before = i < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(i)] : header->sectionSize(i);
        // The name column is the one that takes the room left over: it stays as Qt sizes it.
        const int content = i == 0 ? 0 : static_cast<const QAbstractItemView *>(details)->sizeHintForColumn(i);
        header->resizeSection(i, std::max({before, header->sectionSizeHint(i), content}));
    }
}

// The focus mark of a control for which Qt draws none of its own: a list, a grid, a tree, a picture, a
// multi-line text (Qt marks a list's current line only, so an empty list or one without a current line
// shows nothing). A ring in the selection's colour inside the control's edge, over its lines and scroll
// bars, drawn while the control has the focus in a window that marks the focus; a click passes through.
class FocusRing : public QWidget {
public:
    // The ring of `control`, made at its first focus.
    static void Follow(QWidget *control) {
        QWidget *ring = Of(control);
        if (!ring) ring = new FocusRing(control);
        ring->raise();   // over the controls' parts made since
        ring->update();
    }
    // The ring of `control`, or nullptr.
    static QWidget *Of(const QWidget *control) {
        return control->findChild<QWidget *>(kName, Qt::FindDirectChildrenOnly);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent *) override {
        const QWidget *control = parentWidget();
        if (!control->hasFocus() || !control->window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    }

private:
    explicit FocusRing(QWidget *control) : QWidget(control) {
        setObjectName(kName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        control->installEventFilter(this);
        show();
    }

    static constexpr int kWidth = 2;
    static constexpr const char *kName = "pivraFocusRing";
};

// Whether `control` is one whose focus Qt leaves unmarked (FocusRing): a scroll area (a list, a grid, a
// picture, a multi-line text) of a window, but the work area and the lists that pop up from a combo box.
bool MarkedByRing(const QWidget *control) {
    return qobject_cast<const QAbstractScrollArea *>(control) && !qobject_cast<const QMdiArea *>(control) &&
           control->window()->windowType() != Qt::Popup;
}

// Dresses every window as it is shown. The control that has the focus is marked from the start: Qt
// draws the focus frame (a button's, a check box's, a list line's) only in a window where the focus has
// once been moved by Tab, so a window that opens on a button would show no sign that Return presses it;
// a control for which Qt draws no focus frame (a list, a picture) gets a ring of its own (FocusRing).
// Every file dialog of Qt's own shows Italian dates and sizes, and columns at least as wide as their
// captions ("Dimensione" is wider than the width Qt gives the size column) and, as the folder's files are
// listed, as their texts.
class WindowDresser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && watched->isWidgetType()) {
            auto *control = static_cast<QWidget *>(watched);
            if (event->type() == QEvent::FocusOut) {
                if (QWidget *ring = FocusRing::Of(control)) ring->update();
            } else if (MarkedByRing(control)) {
                FocusRing::Follow(control);
            }
            return false;
        }
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow()) window->setAttribute(Qt::WA_KeyboardFocusChange);
        if (auto *dialog = qobject_cast<QFileDialog *>(window)) Dress(*dialog);
        return false;
    }

private:
    static void Dress(QFileDialog &dialog) {
        auto *details = dialog.findChild<QTreeView *>("treeView");
        if (!details) return;  // the desktop's own dialog
        QHeaderView *header = details->header();
        std::vector<int> widths;
        for (int i = 0; i < header->count(); ++i) widths.push_back(header->sectionSize(i));
        if (!dialog.proxyModel()) {
            dialog.setProxyModel(new ItalianFileColumns(&dialog));
            // The files of a folder are listed after the dialog shows, a few at a time.
            QObject::connect(dialog.proxyModel(), &QAbstractItemModel::rowsInserted, details,
                             [details] { WidenFileColumns(details); });
        }
        WidenFileColumns(details, widths);
    }
};

}  // namespace

QIcon ProgramIcon() {
    static const QIcon icon = ToolbarIcon("PV", QColor(32, 74, 135));
    return icon;
}

QFont DialogFont() {
    QFont font(QString::fromLatin1(kDialogFamily));
    font.setPointSizeF(8.25);
    return font;
}

void InstallDesktopLook() {
    // Qt's dialogs, edit menus and calendar names speak Italian whatever the system's language; the
    // program's own numbers and dates keep their formats, which it writes itself.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    auto *translator = new QTranslator(qApp);
    if (translator->load(italian, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    QCoreApplication::installTranslator(new QtTextsInItalian(qApp));
    qApp->installEventFilter(new WindowDresser(qApp));

    // The windows were laid out for a sans font of narrow widths: the metric twin of the usual one
    // where the platform has it, before the wider sans of the system.
    QFont::insertSubstitutions(QString::fromLatin1(kDialogFamily),
                               {"Liberation Sans", "Arimo", "Arial", "Helvetica", "Nimbus Sans"});
    QApplication::setFont(DialogFont());

    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName("pivra");
}

}  // namespace shell
