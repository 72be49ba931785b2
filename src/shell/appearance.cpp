/*
 * Converts colours between packed integers and QColor, paints toolbar pictures in memory, and sets
 * form and field backgrounds through their palettes. ExactWindowsColour and WindowsColourValue
 * share one byte order and undo each other for 24-bit values; WindowsColour only adds its special
 * case for zero. The colour dialog goes through a replaceable hook, the one state kept here.
 */
#include "shell/appearance.h"

#include "core/state.h"
#include "platform/seams.h"

#include <QColorDialog>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace shell {

QColor WindowsColour(std::int32_t value) {
    if (value == 0) return QColor(212, 208, 200);
    return ExactWindowsColour(value);
}

QColor ExactWindowsColour(std::int32_t value) {
    // 0x00FF8000 gives red 0, green 128, blue 255; the top byte is ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::int32_t WindowsColourValue(const QColor &colour) {
    // Alpha is dropped, so the largest result is 0xFFFFFF, never negative.
    return static_cast<std::int32_t>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

namespace {
platform::Seam<ColourDialogHook> &ColourDialog() {
    // Constructed at the first call, so the order in which statics are set up elsewhere does not
    // matter.
    static platform::Seam<ColourDialogHook> hook("shell::SetColourDialogHook");
    return hook;
}
}  // namespace

void SetColourDialogHook(ColourDialogHook hook) { ColourDialog() = std::move(hook); }

QColor ChooseColour(const QColor &initial, QWidget *parent) {
    return ColourDialog() ? ColourDialog()(initial) : QColorDialog::getColor(initial, parent);
}

QIcon ToolbarIcon(const QString &label, const QColor &colour) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(5, 2);
    page.lineTo(21, 2);
    page.lineTo(27, 8);
    page.lineTo(27, 30);
    page.lineTo(5, 30);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(252, 252, 248));
    p.drawPath(page);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(5.5, 12, 21, 12));
    QFont f = p.font();
    f.setPixelSize(label.size() > 2 ? 8 : 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(5, 12, 22, 12), Qt::AlignCenter, label);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y : {6, 27}) p.drawLine(9, y, 19, y);
    return QIcon(pm);
}

QBrush WorkAreaBackground(const QColor &back) {
    // The height is fixed, not taken from the window: below 900 the end colour simply continues.
    QLinearGradient g(0, 0, 0, 900);
    g.setColorAt(0, back.lighter(112));
    g.setColorAt(1, back.darker(108));
    return QBrush(g);
}

QBrush FormBackground(int style) {
    switch (style) {
    case 1: return QBrush(QColor(236, 233, 224));
    case 2: return QBrush(QColor(226, 234, 243));
    case 3: return QBrush(QColor(238, 236, 222));
    default: return QBrush();
    }
}

void ApplyFormBackground(QWidget *form) {
    const int style = core::State().ParamRec.FormBackground;
    if (style <= 0) return;
    QPalette pal = form->palette();
    pal.setBrush(QPalette::Window, FormBackground(style));
    form->setPalette(pal);
    // Without this a child widget would not fill itself with the palette's window brush.
    form->setAutoFillBackground(true);
}

void SwitchField(QWidget *field, bool on) {
    field->setEnabled(on);
    QPalette pal = field->palette();
    // Switching on reads the application's default palette, as the field's own may still hold the
    // grey of an earlier switch off.
    pal.setColor(QPalette::Base, on ? QPalette().color(QPalette::Base) : QColor(224, 224, 224));
    field->setPalette(pal);
}

}  // namespace shell
