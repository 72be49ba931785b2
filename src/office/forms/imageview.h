// The image view of the document image windows (`Lead1`): one picture shown at a zoom factor, scrolled
// when it is larger than the view. Turning changes the picture; the zoom changes only what is shown.
#pragma once

#include <QImage>
#include <QScrollArea>

class QLabel;

namespace shell {
class NumberSpinBox;
}

namespace office {

class ImageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    bool HasImage() const { return !image_.isNull(); }
    const QImage &Image() const { return image_; }
    void SetImage(const QImage &image);
    void Clear();

    // A quarter turn clockwise; the picture takes the turned size, any uncovered part white.
    void Rotate();

    // The display scale in per cent.
    double Zoom() const { return zoom_; }
    void SetZoom(double percent);

private:
    void refresh();

    QLabel *picture_;
    QImage image_;
    double zoom_ = 100;
};

// The zoom of a view: the spin button `spin` (CSSpin1) adds or takes 10 per cent a step, and `label`
// (Label8) shows the factor.
inline constexpr int kZoomStep = 10;
inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 400;
void ConnectZoom(shell::NumberSpinBox *spin, QLabel *label, ImageView *view);

}  // namespace office
