#pragma once

#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <qrencode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// QR codes drawn by libqrencode, another project's encoder, as the frames a camera delivers.
namespace orvi::testing {

// Black modules on white, `module` pixels each, with the quiet zone of four modules.
inline QImage qrPicture(const std::vector<uint8_t>& content, int module) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(content.size()), content.data(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        return {};
    }
    const int side = (code->width + 8) * module;
    QImage picture(side, side, QImage::Format_Grayscale8);
    picture.fill(255);
    QPainter painter(&picture);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1) {
                painter.fillRect((x + 4) * module, (y + 4) * module, module, module, Qt::black);
            }
        }
    }
    return picture;
}

inline QImage qrPicture(const std::string& text, int module) {
    return qrPicture(std::vector<uint8_t>(text.begin(), text.end()), module);
}

// A grey scene of the given size with each picture placed side by side, centred in its share.
inline QImage qrScene(QSize size, const std::vector<QImage>& codes) {
    QImage scene(size, QImage::Format_Grayscale8);
    scene.fill(200);
    QPainter painter(&scene);
    const int share = size.width() / std::max(1, int(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i) {
        painter.drawImage(int(i) * share + (share - codes[i].width()) / 2,
                          (size.height() - codes[i].height()) / 2, codes[i]);
    }
    return scene;
}

// The grey picture as a frame of the given layout: luminance planes with neutral chroma, packed
// YUV, or 32-bit colour words.
inline QVideoFrame frameOf(const QImage& grey, QVideoFrameFormat::PixelFormat format) {
    using Format = QVideoFrameFormat::PixelFormat;
    QVideoFrame frame(QVideoFrameFormat(grey.size(), format));
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    const int width = grey.width();
    const int height = grey.height();
    for (int y = 0; y < height; ++y) {
        const uchar* from = grey.constScanLine(y);
        uchar* row = frame.bits(0) + y * frame.bytesPerLine(0);
        switch (format) {
        case Format::Format_Y8:
        case Format::Format_NV12:
        case Format::Format_YUV420P:
            std::memcpy(row, from, size_t(width));
            break;
        case Format::Format_YUYV:
        case Format::Format_UYVY: {
            const int luma = format == Format::Format_YUYV ? 0 : 1;
            for (int x = 0; x < width; ++x) {
                row[2 * x + luma] = from[x];
                row[2 * x + 1 - luma] = 128;
            }
            break;
        }
        default: {
            // 32-bit words: the alpha or filler byte is at the front for ARGB, XRGB, ABGR, XBGR.
            const bool alphaFirst = format == Format::Format_ARGB8888 || format == Format::Format_XRGB8888 ||
                                    format == Format::Format_ABGR8888 || format == Format::Format_XBGR8888;
            for (int x = 0; x < width; ++x) {
                uchar* pixel = row + 4 * x;
                std::memset(pixel, from[x], 4);
                pixel[alphaFirst ? 0 : 3] = 255;
            }
        }
        }
    }
    for (int plane = 1; plane < frame.planeCount(); ++plane) {
        std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
    }
    frame.unmap();
    return frame;
}

} // namespace orvi::testing
