/*
 * Shows one picture in a scroll area at a zoom factor. SetImage, Clear and SetZoom change the
 * stored state and end in refresh, which scales a new copy from the stored picture, so repeated
 * zooming loses no quality. ConnectZoom ties a spin box and a label to the view.
 */
#include "office/forms/imageview.h"

#include "shell/numberspin.h"

#include <QLabel>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace office {

ImageView::ImageView(QWidget *parent) : QScrollArea(parent), picture_(new QLabel) {
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(picture_);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
}

void ImageView::SetImage(const QImage &image) {
    image_ = image;
    refresh();
}

void ImageView::Clear() {
    image_ = QImage();
    refresh();
}

void ImageView::Rotate() {
    if (image_.isNull()) return;
    const QImage turned = image_.transformed(QTransform().rotate(90));
    QImage out(turned.size(), QImage::Format_RGB888);
    // The white ground shows wherever the turned picture is transparent, as the new format has no
    // alpha.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, turned);
    painter.end();
    SetImage(out);
}

void ImageView::SetZoom(double percent) {
    zoom_ = percent;
    refresh();
}

void ImageView::refresh() {
    if (image_.isNull()) {
        picture_->clear();
        picture_->resize(0, 0);
        return;
    }
    // At least one pixel each way: 3 pixels at 10 per cent would round to 0, and an empty size
    // gives no picture.
    const QSize size(std::max(1, qRound(image_.width() * zoom_ / 100)),
                     std::max(1, qRound(image_.height() * zoom_ / 100)));
    picture_->setPixmap(QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    picture_->resize(size);
}

void ConnectZoom(shell::NumberSpinBox *spin, QLabel *label, ImageView *view) {
    spin->setRange(kMinZoom, kMaxZoom);
    spin->setSingleStep(kZoomStep);
    spin->setValue(static_cast<int>(view->Zoom()));
    label->setText(QString::number(static_cast<int>(view->Zoom())));
    QObject::connect(spin, &shell::NumberSpinBox::valueChanged, view, [label, view](int value) {
        view->SetZoom(value);
        label->setText(QString::number(qRound(view->Zoom())));
    });
}

}  // namespace office
