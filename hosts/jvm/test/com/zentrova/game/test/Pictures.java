package com.zentrova.game.test;

/** Compares two RGBA pictures as the GL path must match the software one. */
final class Pictures {
    private Pictures() {}

    /** Share of pixels within the tolerance on every channel, and 3 x 3 blocks where none is. */
    record Difference(double closeShare, int solidBlocks) {}

    static Difference compare(byte[] a, byte[] b, int width, int height, int tolerance) {
        boolean[] far = new boolean[width * height];
        int close = 0;
        for (int i = 0; i < width * height; ++i) {
            boolean isClose = true;
            for (int c = 0; c < 4; ++c) {
                isClose &= Math.abs((a[i * 4 + c] & 0xff) - (b[i * 4 + c] & 0xff)) <= tolerance;
            }
            far[i] = !isClose;
            close += isClose ? 1 : 0;
        }
        int blocks = 0;
        for (int y = 0; y + 2 < height; ++y) {
            for (int x = 0; x + 2 < width; ++x) {
                boolean solid = true;
                for (int k = 0; k < 9 && solid; ++k) {
                    solid = far[(y + k / 3) * width + x + k % 3];
                }
                blocks += solid ? 1 : 0;
            }
        }
        return new Difference((double) close / (width * height), blocks);
    }
}
