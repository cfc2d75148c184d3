/*
 * Builds meshes as a vertex list plus triangles that hold vertex indices and byte texel
 * coordinates. Tubes, domes and prisms are described as a stack of point rings, which addRingStack
 * joins band by band; the angular shapes list their triangles directly. Either way each new
 * triangle passes through addFaceFacingAway, which settles its winding from a point inside the
 * solid and then stores its texels. Builders that close an end afterwards compute indices from the
 * order in which vertices were added, so that order must not change. appendMesh and transformed
 * then combine finished meshes.
 */
#include "mesh_builders.h"

#include <algorithm>
#include <array>
#include <map>

int addVertex(Mesh& mesh, Vec3 p)
{
    mesh.vertices.push_back(p);
    return static_cast<int>(mesh.vertices.size()) - 1;
}

// Texel coordinates of one face, moved by whole repeats so that they start in 0..255; a face
// wider than one repeat is squeezed to fit rather than wrapped the wrong way.
static void storeTexCoords(MeshFace& face, const TexCoord (&t)[3])
{
    double u0 = std::min({t[0].u, t[1].u, t[2].u}), u1 = std::max({t[0].u, t[1].u, t[2].u});
    double v0 = std::min({t[0].v, t[1].v, t[2].v}), v1 = std::max({t[0].v, t[1].v, t[2].v});
    // The smallest coordinate picks the repeat: u of 300, 340 and 320 has base 256 and becomes 44,
    // 84 and 64. Moving all three corners by the same amount leaves the picture on the face
    // unchanged.
    double uBase = std::floor(u0 / 256) * 256, vBase = std::floor(v0 / 256) * 256;
    // Each axis is squeezed on its own, keeping the smallest coordinate in place. For u from 200
    // to 300 the factor is (255 - 200) / 100 = 0.55, so 300 lands on 255 instead of wrapping to
    // 44.
    double uSqueeze = u1 - uBase > 255 ? (255 - (u0 - uBase)) / (u1 - u0) : 1;
    double vSqueeze = v1 - vBase > 255 ? (255 - (v0 - vBase)) / (v1 - v0) : 1;
    for (int i = 0; i < 3; ++i) {
        double u = (u0 - uBase) + (t[i].u - u0) * uSqueeze;
        double v = (v0 - vBase) + (t[i].v - v0) * vSqueeze;
        face.corners[i].u = static_cast<uint8_t>(std::clamp(std::lround(u), 0L, 255L));
        face.corners[i].v = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
}

// Callers may list the corners in either order; only the side on which inside lies matters, so it
// must be behind the plane of the face. For a (0,0,1), b (0,1,1), c (1,0,1) and inside at the
// origin the normal is (0,0,-1), the dot product is -1, and b and c change places.
void addFaceFacingAway(Mesh& mesh, int a, int b, int c, TexCoord ta, TexCoord tb, TexCoord tc, Vec3 inside)
{
    Vec3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
    Vec3 normal = cross(pb - pa, pc - pa);
    Vec3 centroid = (pa + pb + pc) * (1.0 / 3);
    if (dot(normal, centroid - inside) < 0) {
        std::swap(b, c);
        // The texels must move with their vertices, or the texture would be mirrored on swapped
        // faces.
        std::swap(tb, tc);
    }
    MeshFace face;
    face.corners[0].vertex = a;
    face.corners[1].vertex = b;
    face.corners[2].vertex = c;
    TexCoord t[3] = {ta, tb, tc};
    storeTexCoords(face, t);
    mesh.faces.push_back(face);
}

void appendMesh(Mesh& into, const Mesh& part)
{
    // Taken before the vertices are inserted, since it is the index the part's vertex 0 will get.
    // The faces are copied in the loop, so the part keeps its own numbering.
    int base = static_cast<int>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
    for (MeshFace face : part.faces) {
        for (MeshCorner& corner : face.corners) corner.vertex += base;
        into.faces.push_back(face);
    }
}

Mesh transformed(const Mesh& mesh, Quat rotation, double scale, Vec3 offset)
{
    Mesh out = mesh;
    // Scale comes before offset, so offset is in the units of the result. Faces are kept as they
    // are, so scale must be positive: a negative one would mirror the mesh and turn its faces
    // inwards.
    for (Vec3& p : out.vertices) p = rotateByPlacement(rotation, p) * scale + offset;
    return out;
}

// Needs at least one ring, the same number of points in every ring, and one centre per ring. The
// point count is read from the first ring alone.
void addRingStack(Mesh& mesh, const RingStack& stack)
{
    size_t ringCount = stack.rings.size();
    size_t sides = stack.rings[0].size();
    // Vertices go in ring after ring, point after point. tower, crownDome and cappedPrism count on
    // this to find a ring again when they close it.
    std::vector<std::vector<int>> index(ringCount);
    for (size_t r = 0; r < ringCount; ++r)
        for (Vec3 p : stack.rings[r]) index[r].push_back(addVertex(mesh, p));
    // Rings without an entry count as not staggered, so builders with plain rings can leave the
    // list empty.
    auto staggerOf = [&](size_t r) { return r < stack.staggered.size() ? stack.staggered[r] : 0; };
    // An open stack of n rings has n - 1 bands and open ends; a closed one has n, the last joining
    // back to ring 0.
    size_t bands = stack.closedLoop ? ringCount : ringCount - 1;
    for (size_t r = 0; r < bands; ++r) {
        size_t s = (r + 1) % ringCount;
        Vec3 inside = (stack.centres[r] + stack.centres[s]) * 0.5;
        // u uses r + 1 rather than the wrapped s, so the last band of a loop runs forwards instead
        // of back across the whole texture. With 6 rings at 85.33 each it spans 426.67 to 512,
        // which is stored as 171 to 255.
        double ua = r * stack.uPerRing, ub = (r + 1) * stack.uPerRing;
        // A staggered ring sits half a side further round, and its texels shift by the same half
        // side to avoid shearing the texture.
        double va = staggerOf(r) * 0.5 * stack.vPerSide, vb = staggerOf(s) * 0.5 * stack.vPerSide;
        for (size_t k = 0; k < sides; ++k) {
            size_t k1 = (k + 1) % sides;
            int A0 = index[r][k], A1 = index[r][k1], B0 = index[s][k], B1 = index[s][k1];
            TexCoord tA0{ua, va + k * stack.vPerSide}, tA1{ua, va + (k + 1) * stack.vPerSide};
            TexCoord tB0{ub, vb + k * stack.vPerSide}, tB1{ub, vb + (k + 1) * stack.vPerSide};
            // Split each quad along the shorter diagonal that the half-side turn of a staggered
            // ring gives; rings in step alternate their diagonals.
            bool towardB0 = staggerOf(s) > staggerOf(r) || (staggerOf(s) == staggerOf(r) && (k + r) % 2 == 0);
            // The first split cuts from A1 to B0, the second from A0 to B1. If only ring s is
            // staggered, B0 sits at 0.5 sides and B1 at 1.5, so A1 at 1 is nearer to B0 than A0 at
            // 0 is to B1.
            if (towardB0) {
                addFaceFacingAway(mesh, A0, A1, B0, tA0, tA1, tB0, inside);
                addFaceFacingAway(mesh, A1, B1, B0, tA1, tB1, tB0, inside);
            } else {
                addFaceFacingAway(mesh, A0, B1, B0, tA0, tB1, tB0, inside);
                addFaceFacingAway(mesh, A0, A1, B1, tA0, tA1, tB1, inside);
            }
        }
    }
}

// phase is counted in sides, not radians: 0.5 turns the ring by half a side. The axes must be
// perpendicular unit vectors for the ring to be round.
static std::vector<Vec3> ring(Vec3 centre, Vec3 axisU, Vec3 axisV, double radius, int sides, double phase)
{
    std::vector<Vec3> points;
    for (int k = 0; k < sides; ++k) {
        double a = 2 * pi * (k + phase) / sides;
        points.push_back(centre + axisU * (radius * cosine(a)) + axisV * (radius * sine(a)));
    }
    return points;
}

Mesh latticeSphere(double radius, int rings, int sectors, double polarGap)
{
    Mesh mesh;
    RingStack stack;
    stack.uPerRing = 256.0 / (rings - 1) * 2;
    stack.vPerSide = 64;
    for (int r = 0; r < rings; ++r) {
        // Latitudes run from polarGap above the south pole to polarGap below the north pole. The
        // end rings are not capped, so a gap leaves a hole at each pole. rings must be at least 2.
        double lat = -pi / 2 + polarGap + (pi - 2 * polarGap) * r / (rings - 1);
        double z = radius * sine(lat), rr = radius * cosine(lat);
        stack.rings.push_back(ring({0, 0, z}, {1, 0, 0}, {0, 1, 0}, rr, sectors, (r % 2) * 0.5));
        stack.staggered.push_back(r % 2);
        stack.centres.push_back({0, 0, z * 0.5});
    }
    addRingStack(mesh, stack);
    return mesh;
}

Mesh torusKnot(int p, int q, double majorRadius, double minorRadius, double tubeRadius, int segments, int sides,
               bool duplicateSeam, double twist)
{
    auto curve = [&](double phi) {
        double r = majorRadius + minorRadius * cosine(q * phi);
        return Vec3{r * cosine(p * phi), r * sine(p * phi), minorRadius * sine(q * phi)};
    };
    Mesh mesh;
    RingStack stack;
    // The seam is closed either by joining the last ring to the first or by an extra ring in the
    // same place with vertices of its own. With 39 segments and 6 sides the extra ring gives 240
    // vertices instead of 234, and 468 faces both ways.
    stack.closedLoop = !duplicateSeam;
    stack.uPerRing = 256.0 * 6 / segments;
    stack.vPerSide = 256.0 / sides;
    int ringCount = duplicateSeam ? segments + 1 : segments;
    for (int j = 0; j < ringCount; ++j) {
        // The remainder puts the extra ring at phi 0 exactly, and the same remainder below gives
        // it the stagger and twist of the first ring, so the seam fits without a gap.
        double phi = 2 * pi * (j % segments) / segments;
        Vec3 c = curve(phi);
        Vec3 tangent = normalised(curve(phi + 1e-4) - curve(phi - 1e-4));
        Vec3 out = {cosine(q * phi) * cosine(p * phi), cosine(q * phi) * sine(p * phi), sine(q * phi)};
        // The outward direction less its part along the tangent gives the first axis of the ring.
        // The frame depends on phi alone, so it returns to itself after a full circuit, which one
        // carried from ring to ring need not do.
        Vec3 n = normalised(out - tangent * dot(out, tangent));
        Vec3 b = cross(tangent, n);
        int odd = (j % segments) % 2;
        stack.rings.push_back(ring(c, n, b, tubeRadius, sides, odd * 0.5 + twist * (j % segments)));
        stack.staggered.push_back(odd);
        stack.centres.push_back(c);
    }
    addRingStack(mesh, stack);
    return mesh;
}

Mesh crownDome(int points, double radius, double height)
{
    Mesh mesh;
    // The apex goes in before the rings, so the top ring starts at index 1; first below is read
    // before addRingStack for the same reason.
    int apex = addVertex(mesh, {0, 0, height});
    RingStack stack;
    stack.uPerRing = 80;
    stack.vPerSide = 256.0 / points;
    // Fractions of radius and height, from the top ring down. The middle ring is the widest and is
    // turned half a side, which makes the points of the crown; the lowest dips just below z = 0
    // and stays open.
    const double radii[3] = {0.32, 1.0, 0.55}, heights[3] = {0.72, 0.30, -0.05};
    for (int r = 0; r < 3; ++r) {
        stack.rings.push_back(
            ring({0, 0, height * heights[r]}, {1, 0, 0}, {0, 1, 0}, radius * radii[r], points, (r % 2) * 0.5));
        stack.staggered.push_back(r % 2);
        stack.centres.push_back({0, 0, height * heights[r] - radius * 0.2});
    }
    int first = static_cast<int>(mesh.vertices.size());
    addRingStack(mesh, stack);
    // The apex closes the top ring with a fan.
    for (int k = 0; k < points; ++k) {
        int a = first + k, b = first + (k + 1) % points;
        addFaceFacingAway(mesh, apex, a, b, {128, 0}, {k * 256.0 / points, 80}, {(k + 1) * 256.0 / points, 80},
                          {0, 0, height * 0.4});
    }
    return mesh;
}

// Divides each face of a tetrahedron into frequency squared triangles, then moves every vertex
// along its direction from the centre: far out near a corner, closer in elsewhere.
Mesh tetrahedralCrystal(double radius, int frequency)
{
    const Vec3 corner[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    Mesh mesh;
    // Keyed by the four corner weights, which add up to frequency. A point on an edge has the same
    // weights seen from both faces, so they share its vertex and the surface has no cracks.
    // Frequency 2 gives 10 vertices and 16 faces.
    std::map<std::array<int, 4>, int> indexOf;
    auto vertexAt = [&](std::array<int, 4> w) {
        auto found = indexOf.find(w);
        if (found != indexOf.end()) return found->second;
        Vec3 p;
        for (int i = 0; i < 4; ++i) p = p + corner[i] * (double(w[i]) / frequency);
        Vec3 d = normalised(p);
        double spike = 0;
        for (const Vec3& c : corner) spike = std::max(spike, dot(d, normalised(c)));
        double s2 = spike * spike;
        // The eighth power confines the spikes to the corners. At a corner spike is 1 and r is
        // 1.10 radius; at the middle of an edge spike squared is 1/3, its fourth power 1/81, and r
        // about 0.586 radius.
        double r = radius * (0.58 + 0.52 * s2 * s2 * s2 * s2);
        int index = addVertex(mesh, d * r);
        indexOf[w] = index;
        return index;
    };
    for (int missing = 0; missing < 4; ++missing) {
        int others[3], n = 0;
        for (int i = 0; i < 4; ++i)
            if (i != missing) others[n++] = i;
        auto at = [&](int i, int j) {
            std::array<int, 4> w = {0, 0, 0, 0};
            w[others[0]] = frequency - i - j;
            w[others[1]] = i;
            w[others[2]] = j;
            return vertexAt(w);
        };
        // The largest texel coordinate is 252, so no face here needs shifting or squeezing.
        const double step = 252.0 / frequency;
        for (int i = 0; i < frequency; ++i) {
            for (int j = 0; i + j < frequency; ++j) {
                addFaceFacingAway(mesh, at(i, j), at(i + 1, j), at(i, j + 1), {i * step, j * step},
                                  {(i + 1) * step, j * step}, {i * step, (j + 1) * step}, {0, 0, 0});
                // The second triangle of a cell exists only where its far corner keeps a weight of
                // zero or more. For frequency 3 that makes 6 + 3 = 9 triangles per face.
                if (i + j + 2 <= frequency)
                    addFaceFacingAway(mesh, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), {(i + 1) * step, j * step},
                                      {(i + 1) * step, (j + 1) * step}, {i * step, (j + 1) * step}, {0, 0, 0});
            }
        }
    }
    return mesh;
}

Mesh tower(double baseHalfWidth, double topHalfWidth, double height, int rings, double twist)
{
    Mesh mesh;
    RingStack stack;
    stack.uPerRing = 255.0 / (rings - 1);
    stack.vPerSide = 64;
    for (int r = 0; r < rings; ++r) {
        double t = double(r) / (rings - 1);
        double w = baseHalfWidth + (topHalfWidth - baseHalfWidth) * t;
        // Four points at w times root two, turned half a side, are the corners (w, w), (-w, w) and
        // so on of a square of half width w. twist is in sides too, so 0.08 turns the top by 7.2
        // degrees.
        stack.rings.push_back(ring({0, 0, height * t}, {1, 0, 0}, {0, 1, 0}, w * std::sqrt(2.0), 4, 0.5 + twist * t));
        stack.centres.push_back({0, 0, height * t - 0.01 * height});
    }
    addRingStack(mesh, stack);
    // The last four vertices are the top ring. Only this end is closed; the base stays open.
    int top = static_cast<int>(mesh.vertices.size()) - 4;
    Vec3 inside = {0, 0, height * 0.5};
    addFaceFacingAway(mesh, top, top + 1, top + 2, {0, 0}, {255, 0}, {255, 255}, inside);
    addFaceFacingAway(mesh, top, top + 2, top + 3, {0, 0}, {255, 255}, {0, 255}, inside);
    return mesh;
}

Mesh squareArch(double span, double thickness, int rings)
{
    Mesh mesh;
    RingStack stack;
    stack.uPerRing = 512.0 / (rings - 1);
    stack.vPerSide = 64;
    double r = span / 2;
    for (int k = 0; k < rings; ++k) {
        double a = pi * k / (rings - 1);
        Vec3 radial = {cosine(a), 0, sine(a)};
        Vec3 c = radial * r;
        // Thickness times the root of a half puts the corners half a thickness from the centre
        // line: 10 gives 7.07, so corners at 5 along both axes. The half circle starts and ends at
        // z = 0 with open feet.
        stack.rings.push_back(ring(c, radial, {0, 1, 0}, thickness * std::sqrt(0.5), 4, 0.5));
        stack.centres.push_back(c);
    }
    addRingStack(mesh, stack);
    return mesh;
}

Mesh washer(double outerRadius, double innerRadius, double depth, int sides)
{
    // Axis along y; the face at y = -depth (towards an approaching camera) is closed, the back
    // face at y = +depth is left open.
    Mesh mesh;
    const double radii[4] = {outerRadius, outerRadius, innerRadius, innerRadius};
    const double ys[4] = {depth, -depth, -depth, depth};
    // sides must not exceed 64, the room in this table.
    int index[4][64];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < sides; ++k) {
            double a = 2 * pi * k / sides;
            index[r][k] = addVertex(mesh, {radii[r] * cosine(a), ys[r], radii[r] * sine(a)});
        }
    double mid = (outerRadius + innerRadius) / 2;
    // The four circles are ordered round the profile, so the three bands are the outer wall, the
    // front face and the inner wall.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < sides; ++k) {
            int k1 = (k + 1) % sides;
            double a = 2 * pi * (k + 0.5) / sides;
            // A point within the body of the washer, not on its axis: measured from the axis, the
            // inner wall would be turned away from the hole.
            Vec3 inside = {mid * cosine(a), 0, mid * sine(a)};
            TexCoord t00{r * 85.0, k * 64.0}, t01{r * 85.0, (k + 1) * 64.0};
            TexCoord t10{(r + 1) * 85.0, k * 64.0}, t11{(r + 1) * 85.0, (k + 1) * 64.0};
            addFaceFacingAway(mesh, index[r][k], index[r][k1], index[r + 1][k], t00, t01, t10, inside);
            addFaceFacingAway(mesh, index[r][k1], index[r + 1][k1], index[r + 1][k], t01, t11, t10, inside);
        }
    return mesh;
}

Mesh box(Vec3 h)
{
    Mesh mesh;
    // The bits of i choose the signs of x, y and z: vertex 5 is (+x, -y, +z). Each quad below
    // lists its corners going round the face, so that its cut from first to third is a diagonal.
    for (int i = 0; i < 8; ++i) addVertex(mesh, {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        addFaceFacingAway(mesh, q[0], q[1], q[2], {0, 0}, {255, 0}, {255, 255}, {});
        addFaceFacingAway(mesh, q[0], q[2], q[3], {0, 0}, {255, 255}, {0, 255}, {});
    }
    return mesh;
}

Mesh tetrahedron(double radius)
{
    Mesh mesh;
    const Vec3 corner[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    // The corners are root three from the centre, so this division puts them at radius.
    for (Vec3 c : corner) addVertex(mesh, c * (radius / std::sqrt(3.0)));
    const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (const auto& f : faces) addFaceFacingAway(mesh, f[0], f[1], f[2], {0, 0}, {255, 0}, {128, 221}, {});
    return mesh;
}

Mesh spindleCrystal(double radius, double halfLength)
{
    Mesh mesh;
    int top = addVertex(mesh, {0, 0, halfLength});
    int bottom = addVertex(mesh, {0, 0, -halfLength});
    int upper[4], lower[4];
    for (int k = 0; k < 4; ++k) {
        // Each lower point is an eighth of a turn on, midway between two upper ones, so the belt
        // is a zigzag of eight triangles.
        double a = pi / 2 * k, b = a + pi / 4;
        upper[k] = addVertex(mesh, {radius * cosine(a), radius * sine(a), 0.3 * halfLength});
        lower[k] = addVertex(mesh, {radius * cosine(b), radius * sine(b), -0.3 * halfLength});
    }
    for (int k = 0; k < 4; ++k) {
        int k1 = (k + 1) % 4;
        // Coordinates may run past 255 on the last side, where u1 + 32 is 288; storeTexCoords fits
        // them in.
        double u0 = k * 64.0, u1 = (k + 1) * 64.0;
        addFaceFacingAway(mesh, top, upper[k], upper[k1], {u0 + 32, 0}, {u0, 90}, {u1, 90}, {});
        addFaceFacingAway(mesh, upper[k], lower[k], upper[k1], {u0, 90}, {u0 + 32, 165}, {u1, 90}, {});
        addFaceFacingAway(mesh, upper[k1], lower[k], lower[k1], {u1, 90}, {u0 + 32, 165}, {u1 + 32, 165}, {});
        addFaceFacingAway(mesh, bottom, lower[k], lower[k1], {u0 + 64, 255}, {u0 + 32, 165}, {u1 + 32, 165}, {});
    }
    return mesh;
}

Mesh icosahedron(double radius)
{
    Mesh mesh;
    const double g = (1 + std::sqrt(5.0)) / 2;
    const Vec3 v[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                        {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    // The twelve points are equally far from the centre, so normalising changes only their size,
    // not the shape.
    for (Vec3 p : v) addVertex(mesh, normalised(p) * radius);
    const int f[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (const auto& t : f) addFaceFacingAway(mesh, t[0], t[1], t[2], {0, 0}, {200, 0}, {100, 173}, {});
    return mesh;
}

Mesh torus(double majorRadius, double minorRadius, int segments, int sides)
{
    // Axis along y, like the washer.
    Mesh mesh;
    RingStack stack;
    stack.closedLoop = true;
    stack.uPerRing = 256.0 / segments * 2;
    stack.vPerSide = 256.0 / sides;
    for (int j = 0; j < segments; ++j) {
        double a = 2 * pi * j / segments;
        Vec3 radial = {cosine(a), 0, sine(a)};
        Vec3 c = radial * majorRadius;
        // Every second ring is turned half a side. The alternation carries on across the closing
        // band only for an even number of segments.
        stack.rings.push_back(ring(c, radial, {0, 1, 0}, minorRadius, sides, 0.5 * (j % 2)));
        stack.staggered.push_back(j % 2);
        stack.centres.push_back(c);
    }
    addRingStack(mesh, stack);
    return mesh;
}

Mesh cappedPrism(double radius, double halfHeight, int sides)
{
    Mesh mesh;
    RingStack stack;
    stack.uPerRing = 255;
    stack.vPerSide = 64;
    stack.rings.push_back(ring({0, 0, -halfHeight}, {1, 0, 0}, {0, 1, 0}, radius, sides, 0));
    stack.rings.push_back(ring({0, 0, halfHeight}, {1, 0, 0}, {0, 1, 0}, radius, sides, 0));
    // The midpoint of these two is the centre of the prism, which is the inside point for its one
    // band.
    stack.centres = {{0, 0, -halfHeight * 0.5}, {0, 0, halfHeight * 0.5}};
    addRingStack(mesh, stack);
    for (int end = 0; end < 2; ++end) {
        double z = end ? halfHeight : -halfHeight;
        int centre = addVertex(mesh, {0, 0, z});
        for (int k = 0; k < sides; ++k) {
            // Ring 0 holds indices 0 to sides - 1 and ring 1 the next sides, so the caps reuse the
            // wall's vertices. With 6 sides the far cap uses 6 to 11 and the two centres are 12
            // and 13.
            int a = end * sides + k, b = end * sides + (k + 1) % sides;
            double ak = 2 * pi * k / sides, bk = 2 * pi * (k + 1) / sides;
            addFaceFacingAway(mesh, centre, a, b, {128, 128}, {128 + 120 * cosine(ak), 128 + 120 * sine(ak)},
                              {128 + 120 * cosine(bk), 128 + 120 * sine(bk)}, {0, 0, z * 0.5});
        }
    }
    return mesh;
}

Mesh twistedSpindle(double radius, double halfLength, int rings, double twist)
{
    Mesh mesh;
    RingStack stack;
    stack.uPerRing = 255.0 / (rings - 1);
    stack.vPerSide = 85;
    for (int r = 0; r < rings; ++r) {
        double t = double(r) / (rings - 1);
        double z = -halfLength + 2 * halfLength * t;
        // The ends keep 12 percent of the radius, so they are small open triangles rather than
        // points with flat faces.
        double rr = radius * (0.12 + 0.88 * sine(pi * t));
        stack.rings.push_back(ring({0, 0, z}, {1, 0, 0}, {0, 1, 0}, rr, 3, twist * t));
        stack.centres.push_back({0, 0, z});
    }
    addRingStack(mesh, stack);
    return mesh;
}

Mesh cubeFrame(double halfSize, double studHeight)
{
    // The surface of the twenty cubes of a 3 x 3 x 3 block that keep at most one middle
    // coordinate (eight corners, twelve bars): a closed surface with five handles.
    auto solid = [](int a, int b, int c) {
        // Cells outside the block count as empty, which is what makes the outer faces appear.
        if (a < 0 || b < 0 || c < 0 || a > 2 || b > 2 || c > 2) return false;
        return (a == 1) + (b == 1) + (c == 1) <= 1;
    };
    // Thin bars round wide openings, so that the frame reads as a frame without any shading.
    const double bar = 0.3 * halfSize;
    // Four planes bound the three cells of each axis. A half size of 40 gives -40, -28, 28 and 40:
    // bars 12 thick round openings 56 wide.
    const double at[4] = {-halfSize, -halfSize + bar, halfSize - bar, halfSize};
    auto lattice = [&](int i, int j, int k) { return Vec3{at[i], at[j], at[k]}; };
    Mesh mesh;
    std::map<std::array<int, 3>, int> indexOf;
    auto vertexAt = [&](std::array<int, 3> p) {
        auto found = indexOf.find(p);
        if (found != indexOf.end()) return found->second;
        int index = addVertex(mesh, lattice(p[0], p[1], p[2]));
        indexOf[p] = index;
        return index;
    };
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c) {
                if (!solid(a, b, c)) continue;
                int cube[3] = {a, b, c};
                // The centre of this cell rather than of the frame, because the walls of the
                // openings must face inwards, towards the middle of the frame.
                Vec3 inside = (lattice(a, b, c) + lattice(a + 1, b + 1, c + 1)) * 0.5;
                for (int axis = 0; axis < 3; ++axis)
                    for (int side = 0; side < 2; ++side) {
                        int n[3] = {a, b, c};
                        n[axis] += side ? 1 : -1;
                        // A face between two solid cells is inside the frame and is left out.
                        if (solid(n[0], n[1], n[2])) continue;
                        int u = (axis + 1) % 3, v = (axis + 2) % 3;
                        std::array<int, 3> corner[4];
                        for (int q = 0; q < 4; ++q) {
                            int p[3] = {cube[0], cube[1], cube[2]};
                            p[axis] += side;
                            // For q from 0 to 3 the offsets along u and v are (0,0), (1,0), (1,1),
                            // (0,1), which goes round the square.
                            p[u] += (q == 1 || q == 2);
                            p[v] += (q >= 2);
                            corner[q] = {p[0], p[1], p[2]};
                        }
                        int idx[4];
                        TexCoord tex[4];
                        for (int q = 0; q < 4; ++q) {
                            idx[q] = vertexAt(corner[q]);
                            tex[q] = {corner[q][u] * 85.0, corner[q][v] * 85.0};
                        }
                        bool outer = n[axis] < 0 || n[axis] > 2;
                        // Exactly one middle coordinate marks a bar cell. This name hides the bar
                        // width above within the block.
                        bool bar = (a == 1) + (b == 1) + (c == 1) == 1;
                        if (outer && bar) {
                            Vec3 centre = (mesh.vertices[idx[0]] + mesh.vertices[idx[2]]) * 0.5;
                            Vec3 normal = {0, 0, 0};
                            (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = side ? 1 : -1;
                            // The tip belongs to this face alone, so it stays out of indexOf. Each
                            // bar has two outer faces, giving 24 studs; with the 64 lattice points
                            // that makes 88 vertices, and 192 faces.
                            int m = addVertex(mesh, centre + normal * studHeight);
                            TexCoord tm{(tex[0].u + tex[2].u) / 2, (tex[0].v + tex[2].v) / 2};
                            for (int q = 0; q < 4; ++q)
                                addFaceFacingAway(mesh, idx[q], idx[(q + 1) % 4], m, tex[q], tex[(q + 1) % 4], tm,
                                                  inside);
                        } else {
                            addFaceFacingAway(mesh, idx[0], idx[1], idx[2], tex[0], tex[1], tex[2], inside);
                            addFaceFacingAway(mesh, idx[0], idx[2], idx[3], tex[0], tex[2], tex[3], inside);
                        }
                    }
            }
    return mesh;
}
