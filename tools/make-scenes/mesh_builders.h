// Meshes of the three scenes. Every builder gives faces wound so that their normal
// (B - A) x (C - A) points out of the solid: the show draws a face only when that normal
// faces the camera. Texture coordinates are in texels and repeat every 256.
#pragma once
#include "scene_description.h"

struct TexCoord {
    double u = 0, v = 0;
};

int addVertex(Mesh& mesh, Vec3 p);
// Adds face a, b, c (swapped to b <-> c when needed) so that its normal points away from inside.
void addFaceFacingAway(Mesh& mesh, int a, int b, int c, TexCoord ta, TexCoord tb, TexCoord tc, Vec3 inside);
void appendMesh(Mesh& into, const Mesh& part);
Mesh transformed(const Mesh& mesh, Quat rotation, double scale, Vec3 offset);

// Rings of equal size joined band by band; ring k has its centre on the solid's axis.
// closedLoop joins the last ring back to the first.
struct RingStack {
    std::vector<std::vector<Vec3>> rings;
    std::vector<Vec3> centres;   // a point inside the solid beside each ring
    std::vector<int> staggered;  // 1: the ring is turned half a side against its neighbours
    bool closedLoop = false;
    double uPerRing = 32, vPerSide = 32;
};
void addRingStack(Mesh& mesh, const RingStack& stack);

Mesh latticeSphere(double radius, int rings, int sectors, double polarGap);
Mesh torusKnot(int p, int q, double majorRadius, double minorRadius, double tubeRadius, int segments, int sides,
               bool duplicateSeam, double twist);
Mesh crownDome(int points, double radius, double height);
Mesh tetrahedralCrystal(double radius, int frequency);
Mesh tower(double baseHalfWidth, double topHalfWidth, double height, int rings, double twist);
Mesh squareArch(double span, double thickness, int rings);
Mesh washer(double outerRadius, double innerRadius, double depth, int sides);
Mesh box(Vec3 halfSize);
Mesh tetrahedron(double radius);
Mesh spindleCrystal(double radius, double halfLength);
Mesh icosahedron(double radius);
Mesh torus(double majorRadius, double minorRadius, int segments, int sides);
Mesh cappedPrism(double radius, double halfHeight, int sides);
Mesh twistedSpindle(double radius, double halfLength, int rings, double twist);
Mesh cubeFrame(double halfSize, double studHeight);
