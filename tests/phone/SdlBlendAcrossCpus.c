/* SDL's software renderer alone, no code of ours: a translucent black quad of two triangles over a 64x32
   pattern, as the renderer test draws it. Prints a checksum and the first pixels; the same program gives
   other pixels on other CPUs:
     cc SdlBlendAcrossCpus.c $(pkg-config --cflags --libs sdl2) && ./a.out
     x86_64 (Debian 12's SDL 2.26.5):  checksum 21273578795384320 first (0,3,0,176) (1,5,5,183)
     arm64 (the same SDL, qemu-user):  checksum 6090700160017264136 first (0,3,0,177) (1,6,5,184)
   The triangles go through a surface of their own that SDL then blits: on x86-64 with its MMX blender,
   alpha (255·a >> 8) + (d·(255 − a) >> 8) = 127 + 49 = 176 for the first pixel; elsewhere with its C one,
   a + (d·(255 − a) >> 8) = 128 + 49 = 177. */
#include <SDL2/SDL.h>
#include <stdio.h>
int main(void) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    Uint8* p = s->pixels;
    for (int i = 0; i < 64 * 32; ++i) {
        p[i * 4] = (Uint8)(i * 3);
        p[i * 4 + 1] = (Uint8)(i * 5 + 7);
        p[i * 4 + 2] = (Uint8)(i * 11);
        p[i * 4 + 3] = (Uint8)(i * 13 + 100);
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const SDL_Color c = {0, 0, 0, 128};
    SDL_Vertex v[4] = {
        {{0, 32}, c, {0, 0}}, {{64, 32}, c, {0, 0}}, {{64, 0}, c, {0, 0}}, {{0, 0}, c, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, NULL, v, 4, idx, 6);
    SDL_RenderFlush(r);
    unsigned long sum = 0;
    for (int i = 0; i < 64 * 32 * 4; ++i)
        sum = sum * 31 + p[i];
    printf("checksum %lu first (%d,%d,%d,%d) (%d,%d,%d,%d)\n", sum, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
           p[7]);
    return 0;
}
