/*
 * Draws a world's cameras and a 2D overlay with OpenGL, rebuilding its draw lists for each camera.
 * Renderer::tick or render leads to Impl::render, which creates the GL objects on first use, draws
 * the scene straight to the target or through a smaller framebuffer that is stretched over it,
 * then lays the overlay on top at full size. For a camera, meshes are culled and sorted into
 * solid, faded and translucent lists, turned into instances and batches, and uploaded together;
 * the sky comes between opaque and translucent meshes, and particles and lines come last. The
 * passes share GL state, the `look` of the frame and the reused vectors in Impl, so their order
 * matters.
 */
#include "engine/render/Renderer.h"

#include QUORVEX_GL_HEADER

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <glm/common.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/core/WritesInFlight.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

namespace {

// Textures of bitmaps not drawn for this many frames are let go (a bitmap's id is never reused).
constexpr std::int64_t kTextureIdleFrames = 120;
// The mesh program's per-instance attributes (see kMeshVertex).
constexpr GLuint kFirstInstanceAttribute = 3;
// A matrix takes one location per column: the model fills 3 to 6, the normal matrix 7 to 9, and
// colour, emission and morph weight 10, 11 and 12. The shader's layout, this range and
// pointInstances must change together.
constexpr GLuint kLastInstanceAttribute = 12;

// A corner of a particle or line quad, already in world space. The uv picks no texel: the fragment
// shader measures the distance from its centre to shape the soft edge.
struct SpriteVertex {
  glm::vec3 position;
  glm::vec4 colour;
  glm::vec2 uv;
};

// Pixels count from the top left with y downwards; the vertex shader flips them for GL. The clip
// is (left, top, right, bottom) in the same pixels and equal at all corners of a quad, so
// interpolation leaves it unchanged.
struct OverlayVertex {
  glm::vec2 pixel;
  glm::vec2 uv;
  glm::vec4 colour;
  glm::vec4 clip;
};

// The GL copy of one bitmap. An id of 0 means that no texture has been made yet; a version that
// differs from the bitmap's calls for a new upload.
struct Texture {
  GLuint id = 0;
  std::uint64_t version = 0;
  std::int64_t lastFrame = 0;
};

// A mesh renderer to draw this frame: its batch key (mesh kind and winding) and, when it is
// translucent, its distance from the eye.
struct Drawn {
  const MeshRenderer* renderer;
  int key;
  // Stays 0 for opaque meshes, whose sort does not read it.
  float distance;
};

// One mesh drawn, as the instance attributes of the mesh program take it.
struct MeshInstance {
  glm::mat4 model;
  glm::mat3 normalMatrix;
  glm::vec4 colour;
  glm::vec4 emission;  // a: 1 when unlit
  float morphWeight;
};

// Instances [first, first + count) of one mesh kind and winding, drawn in one call.
struct MeshBatch {
  int key;
  int first;
  int count;
};

// Where a mesh's vertices can be, at any morph weight from 0 to 1.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// The morph moves a vertex along a straight line, so covering both ends covers each weight
// between. A vertex at x 1 with a morph of 0.5 reaches 1.5 at weight 1, and weight 0.4 puts it at
// 1.2, inside the same box.
Bounds boundsOf(const Mesh& mesh) {
  Bounds bounds{mesh.boundsMin(), mesh.boundsMax()};
  for (const MeshVertex& v : mesh.vertices()) {
    bounds.min = glm::min(bounds.min, v.position + v.morph);
    bounds.max = glm::max(bounds.max, v.position + v.morph);
  }
  return bounds;
}

// A mesh's bounds placed by its model matrix: the box around them along the world's axes.
struct WorldBox {
  glm::vec3 centre;
  glm::vec3 extent;  // half its size
};

// The absolute matrix columns, weighted by the half sizes, give the reach along each world axis
// without turning eight corners. Half sizes (1, 2, 3) turned a quarter round y become (3, 2, 1).
// The model must be affine, since w is dropped.
WorldBox placed(const Bounds& bounds, const glm::mat4& model) {
  const glm::vec3 half = (bounds.max - bounds.min) * 0.5f;
  const glm::mat3 axes(model);
  return {glm::vec3(model * glm::vec4((bounds.min + bounds.max) * 0.5f, 1.0f)),
          glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z};
}

// The distance from `eye` to the nearest point of `box` (0 inside it).
float distanceTo(const WorldBox& box, const glm::vec3& eye) {
  // An axis on which the eye lies within the box gives a negative value and is raised to 0. With
  // extent (1, 1, 1) round the origin, an eye at (4, 5, 0) leaves (3, 4, 0), so the distance is 5.
  return glm::length(glm::max(glm::abs(eye - box.centre) - box.extent, glm::vec3(0.0f)));
}

// The six planes that bound what `viewProjection` shows, each (normal, offset) with the inside
// where dot(normal, p) + offset >= 0.
using Frustum = std::array<glm::vec4, 6>;

// A point shows when its clip x, y and z each lie between -w and w. The condition x >= -w is row 3
// plus row 0 applied to the point, and the others follow likewise; the transpose is there because
// GLM indexes columns. The planes are not normalised, so their results serve for their sign and
// not as distances.
Frustum frustumOf(const glm::mat4& viewProjection) {
  const glm::mat4 rows = glm::transpose(viewProjection);
  return {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
          rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
}

// Whether all of `box` lies outside one of the planes (then nothing of it can show).
bool outside(const WorldBox& box, const Frustum& frustum) {
  for (const glm::vec4& plane : frustum) {
    const glm::vec3 normal(plane);
    // Tests the corner that reaches farthest along the plane's normal: if even that one is behind,
    // the whole box is. A box beyond an edge of the view but not wholly behind a single plane is
    // kept, which costs a draw but never loses a visible mesh.
    if (glm::dot(normal, box.centre) + plane.w + glm::dot(glm::abs(normal), box.extent) < 0.0f) return true;
  }
  return false;
}

// A mirroring scale turns the winding round: those draw in batches of their own.
int batchKey(const MeshRenderer& renderer, const glm::mat4& model) {
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  // The lowest bit holds the winding and the rest the kind: kind 3 mirrored gives 7, which
  // drawBatches splits back into 7 / 2 = 3 and 7 & 1 = 1. Sorting by key therefore also groups by
  // kind.
  return static_cast<int>(renderer.mesh) * 2 + (mirrored ? 1 : 0);
}

MeshInstance instanceOf(const MeshRenderer& renderer) {
  const glm::mat4& model = renderer.transform().localToWorldMatrix();
  // The inverse transpose keeps normals perpendicular to their surface under uneven scale, where
  // the model matrix itself would tilt them. Their length may change; the fragment shader
  // normalises them.
  return {model, glm::inverseTranspose(glm::mat3(model)), renderer.drawColour(),
          glm::vec4(renderer.drawEmission(), renderer.drawUnlit() ? 1.0f : 0.0f), renderer.morphWeight};
}

// What the frame's lighting and fog come from.
struct SceneLook {
  // Not owned: points at a component of the world or at the shared defaults. gatherLook sets it
  // anew before the cameras of a frame draw, so it must not be read before that.
  const RenderSettings* settings = nullptr;
  // The way the light travels, from the light towards the scene; the shader negates it for the dot
  // product with the normal.
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
  glm::vec3 lightColour{1.0f};
  glm::vec3 ambient{0.0f};
};

// Sky and fog of scenes without RenderSettings, light of scenes without a Light.
const RenderSettings& defaultSettings() {
  static const RenderSettings settings;
  return settings;
}
const Light& defaultLight() {
  static const Light light;
  return light;
}
// Not of unit length; gatherLook normalises it.
constexpr glm::vec3 kDefaultLightDirection{0.3f, -0.8f, 0.5f};

// The registry's lists are not limited to one world, so the loops over them filter with this
// first.
template <class T>
bool inWorld(const T* item, const World& world) {
  return item->world() == &world;
}

// Takes the lowest instance id, so the choice does not hang on the registry's order when a world
// holds several. Returns null when it holds none.
template <class T>
const T* firstOf(const World& world) {
  const T* best = nullptr;
  for (const T* item : RenderRegistry::all<T>()) {
    if (!inWorld(item, world)) continue;
    if (best == nullptr || item->instanceId() < best->instanceId()) best = item;
  }
  return best;
}

bool visibleTo(const Camera& camera, const Component& item) {
  return (camera.cullingMask & Layers::bit(item.gameObject().layer())) != 0;
}

// Compares exactly, with no tolerance. Vertices at one position with different normals stay apart,
// which keeps hard edges hard.
bool sameVertex(const MeshVertex& a, const MeshVertex& b) {
  return a.position == b.position && a.normal == b.normal && a.morph == b.morph;
}

// Appends a triangle list to `vertices` and `indices`, each distinct vertex once (shapes are a few
// thousand vertices: the search stays small and runs once).
void appendIndexed(std::span<const MeshVertex> list, std::vector<MeshVertex>& vertices,
                   std::vector<GLuint>& indices) {
  // Lives for one call, so vertices are shared within a shape and not between shapes. Different
  // positions may fall under one hash without harm, as sameVertex makes the final choice.
  std::unordered_map<std::size_t, std::vector<GLuint>> byPosition;
  for (const MeshVertex& v : list) {
    const std::size_t hash = std::hash<float>()(v.position.x) ^ (std::hash<float>()(v.position.y) << 1) ^
                             (std::hash<float>()(v.position.z) << 2);
    std::vector<GLuint>& same = byPosition[hash];
    const auto found =
        std::find_if(same.begin(), same.end(), [&](GLuint i) { return sameVertex(vertices[i], v); });
    if (found != same.end()) {
      indices.push_back(*found);
      continue;
    }
    // Indices count from the start of the combined vertex buffer, not of this shape, so drawing
    // needs no base vertex.
    same.push_back(static_cast<GLuint>(vertices.size()));
    indices.push_back(static_cast<GLuint>(vertices.size()));
    vertices.push_back(v);
  }
}

// Writes into the vertex array bound at the time and ties the attribute to the buffer then bound
// to GL_ARRAY_BUFFER; both must be bound before the call.
template <class Vertex>
void setAttribute(GLuint index, int components, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offset));
}

}  // namespace

// Holds the GL objects, the lists reused from frame to frame and the passes that draw with them.
// Its GL calls need the context that the objects were made in to be current.
struct Renderer::Impl {
  // Not owned and read again at each render: the list must outlive its use here or be replaced
  // through setOverlay. Null draws no overlay.
  const DrawList2D* overlay = nullptr;
  Stats stats;
  bool ready = false;
  // Remembers a failed build, so that prepare logs it once and does not compile again each frame.
  bool failed = false;
  // Counts rendered frames; textures measure their idle time by it.
  std::int64_t frame = 0;
  glm::ivec2 size{1, 1};
  float renderScale = 1.0f;
  // The scaled 3D view's picture, made when first needed and remade when its size changes.
  GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
  // Starts at a size no scaled view can have, as those are at least 1 by 1, so the first bindScene
  // always allocates storage.
  glm::ivec2 sceneSize{0, 0};

  ShaderProgram meshProgram;       // fades what is near the eye (translucent meshes, and opaque ones there)
  ShaderProgram solidMeshProgram;  // opaque meshes clear of the near fade: discards nothing
  ShaderProgram skyProgram;
  ShaderProgram spriteProgram;
  ShaderProgram overlayProgram;
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0, instanceVbo = 0;
  GLuint spriteVao = 0, spriteVbo = 0;
  GLuint overlayVao = 0, overlayVbo = 0;
  // Has no attributes: the sky's vertices come from gl_VertexID, but a core profile still needs a
  // vertex array bound to draw.
  GLuint emptyVao = 0;
  GLuint whiteTexture = 0;
  GLenum frontFace = 0;  // the winding drawMeshes last gave, to give it only when it changes
  // The three capacities are in bytes, not elements, and each belongs to one buffer; upload keeps
  // them up to date.
  std::size_t instanceCapacity = 0;
  std::size_t spriteCapacity = 0;
  std::size_t overlayCapacity = 0;
  std::array<GLint, Mesh::kKindNames.size()> meshFirst{};  // first index of each kind
  // Indices to draw for each kind, which is also the length of its triangle list before vertices
  // were shared.
  std::array<GLsizei, Mesh::kKindNames.size()> meshCount{};
  std::array<Bounds, Mesh::kKindNames.size()> meshBounds{};

  std::vector<Camera*> cameras;
  // Opaque meshes clear of the near fade; `faded` takes the opaque ones that reach into it. The
  // three lists, the instances and the batches hold one camera's meshes at a time.
  std::vector<Drawn> solid;
  std::vector<Drawn> faded;
  std::vector<Drawn> translucent;
  std::vector<MeshInstance> instances;
  std::vector<MeshBatch> batches;
  std::vector<SpriteVertex> sprites;
  std::vector<OverlayVertex> overlayVertices;
  std::unordered_map<std::uint64_t, Texture> textures;
  SceneLook look;

  ~Impl();
  bool prepare();
  void uploadMeshes();
  void makeDynamicBuffers();
  void render(World& world);
  // Binds the scaled view's picture at `scaled` pixels, making it when needed.
  void bindScene(glm::ivec2 scaled);
  void drawScene(World& world, glm::ivec2 viewSize);
  void gatherLook(const World& world);
  void drawCamera(const World& world, const Camera& camera);
  void drawSky(const glm::mat4& viewProjection);
  void setSceneUniforms(const ShaderProgram& program, const Camera& camera, const glm::mat4& viewProjection);
  void setMeshUniforms(const ShaderProgram& program, const Camera& camera, const glm::mat4& viewProjection);
  void gatherMeshes(const World& world, const Camera& camera, const glm::mat4& viewProjection);
  void drawMeshes(const Camera& camera, const glm::mat4& viewProjection, std::size_t begin, std::size_t end,
                  const ShaderProgram& program);
  void drawTranslucent(const Camera& camera, const glm::mat4& viewProjection, std::size_t begin);
  // Appends the instances of `drawn`, in order, in batches of consecutive equal keys; returns where
  // its batches end.
  std::size_t addBatches(const std::vector<Drawn>& drawn);
  void drawBatches(std::size_t begin, std::size_t end);
  void pointInstances(std::size_t first);
  void addParticles(const World& world, const Camera& camera);
  void addLines(const World& world, const Camera& camera);
  void drawSprites(const Camera& camera, const glm::mat4& viewProjection);
  void drawOverlay();
  // Counts one draw call of `vertices` as triangles.
  void countDraw(int vertices);
  GLuint textureFor(const Bitmap* bitmap);
  void flushOverlay(GLuint texture);
  void evictTextures();
  template <class Vertex>
  void upload(GLuint vbo, const std::vector<Vertex>& data, std::size_t& capacity);
};

Renderer::Impl::~Impl() {
  // The buffers, vertex arrays and textures are made only after all programs have built, so
  // without `ready` there are none to delete.
  if (!ready) return;
  for (auto& [id, texture] : textures) glDeleteTextures(1, &texture.id);
  glDeleteTextures(1, &whiteTexture);
  const GLuint buffers[] = {meshVbo, meshIbo, instanceVbo, spriteVbo, overlayVbo};
  glDeleteBuffers(5, buffers);
  const GLuint arrays[] = {meshVao, spriteVao, overlayVao, emptyVao};
  glDeleteVertexArrays(4, arrays);
  // The scaled view's objects exist only if some frame was drawn at a reduced size.
  if (sceneFbo == 0) return;
  glDeleteFramebuffers(1, &sceneFbo);
  const GLuint pictures[] = {sceneColour, sceneDepth};
  glDeleteRenderbuffers(2, pictures);
}

bool Renderer::Impl::prepare() {
  // Runs on the first render, when a context must be current. Later calls return the first result
  // at once.
  if (ready || failed) return ready;
  // The order of the parts matters: the define must precede the #ifdef that tests it, and the fog
  // and fade functions must precede the main that calls them. Both mesh programs share one body
  // and differ only by the define.
  const std::string meshFragment =
      std::string(shaders::kNearFadeOn) + shaders::kFogFunction + shaders::kMeshFragment;
  const std::string solidMeshFragment = std::string(shaders::kFogFunction) + shaders::kMeshFragment;
  const std::string spriteFragment = std::string(shaders::kFogFunction) + shaders::kSpriteFragment;
  std::string error;
  if (!meshProgram.build(shaders::kMeshVertex, meshFragment.c_str(), error) ||
      !solidMeshProgram.build(shaders::kMeshVertex, solidMeshFragment.c_str(), error) ||
      !skyProgram.build(shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !spriteProgram.build(shaders::kSpriteVertex, spriteFragment.c_str(), error) ||
      !overlayProgram.build(shaders::kOverlayVertex, shaders::kOverlayFragment, error)) {
    Log::error("renderer: cannot build its shaders: " + error);
    failed = true;
    return false;
  }
  uploadMeshes();
  makeDynamicBuffers();
  glGenVertexArrays(1, &emptyVao);
  // Quads without a bitmap sample this: white times the vertex colour is the colour itself, so the
  // overlay needs one program only.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with just level 0 uploaded, the texture would be
  // incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  ready = true;
  return true;
}

// Each shape's triangle list goes up indexed, a vertex shared by triangles stored once, so that
// the driver's vertex cache shades it once.
void Renderer::Impl::uploadMeshes() {
  std::vector<MeshVertex> all;
  std::vector<GLuint> indices;
  for (std::size_t i = 0; i < Mesh::kKindNames.size(); ++i) {
    const Mesh& mesh = Mesh::get(static_cast<MeshKind>(i));
    // Must be read before appendIndexed adds this shape. If the first shape is a flat-sided box of
    // 12 triangles, it adds 36 indices for 24 distinct vertices, and the next shape starts at
    // index 36.
    meshFirst[i] = static_cast<GLint>(indices.size());
    meshCount[i] = static_cast<GLsizei>(mesh.vertices().size());
    meshBounds[i] = boundsOf(mesh);
    appendIndexed(mesh.vertices(), all, indices);
  }
  glGenVertexArrays(1, &meshVao);
  glGenBuffers(1, &meshVbo);
  glGenBuffers(1, &meshIbo);
  glBindVertexArray(meshVao);
  // The index buffer binding is part of the vertex array's state, so the array has to be bound
  // first; drawBatches then gets the indices by binding the array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(MeshVertex)), all.data(),
               GL_STATIC_DRAW);
  setAttribute<MeshVertex>(0, 3, offsetof(MeshVertex, position));
  setAttribute<MeshVertex>(1, 3, offsetof(MeshVertex, normal));
  setAttribute<MeshVertex>(2, 3, offsetof(MeshVertex, morph));
  // Locations 3 to 12 take one MeshInstance per instance; each batch points them at its own.
  glGenBuffers(1, &instanceVbo);
  for (GLuint location = kFirstInstanceAttribute; location <= kLastInstanceAttribute; ++location) {
    glEnableVertexAttribArray(location);
    // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  }
}

// GL 3.3 and GLES 3.0 have no draw call that starts at a given instance, so the attribute pointers
// are moved to the batch's first one instead. They go into the bound vertex array, which must be
// meshVao.
void Renderer::Impl::pointInstances(std::size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const std::size_t base = first * sizeof(MeshInstance);
  const auto point = [base](GLuint location, int components, std::size_t offset) {
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(base + offset));
  };
  // GLM stores a matrix column after column, so each location's offset grows by one column.
  for (GLuint column = 0; column < 4; ++column)
    point(3 + column, 4, offsetof(MeshInstance, model) + column * sizeof(glm::vec4));
  for (GLuint column = 0; column < 3; ++column)
    point(7 + column, 3, offsetof(MeshInstance, normalMatrix) + column * sizeof(glm::vec3));
  point(10, 4, offsetof(MeshInstance, colour));
  point(11, 4, offsetof(MeshInstance, emission));
  point(12, 1, offsetof(MeshInstance, morphWeight));
}

// The pointers can be set while the buffers are still empty: upload later gives storage to the
// same buffer names, so the vertex arrays stay valid when a buffer grows.
void Renderer::Impl::makeDynamicBuffers() {
  glGenVertexArrays(1, &spriteVao);
  glGenBuffers(1, &spriteVbo);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  setAttribute<SpriteVertex>(0, 3, offsetof(SpriteVertex, position));
  setAttribute<SpriteVertex>(1, 4, offsetof(SpriteVertex, colour));
  setAttribute<SpriteVertex>(2, 2, offsetof(SpriteVertex, uv));
  glGenVertexArrays(1, &overlayVao);
  glGenBuffers(1, &overlayVbo);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  setAttribute<OverlayVertex>(0, 2, offsetof(OverlayVertex, pixel));
  setAttribute<OverlayVertex>(1, 2, offsetof(OverlayVertex, uv));
  setAttribute<OverlayVertex>(2, 4, offsetof(OverlayVertex, colour));
  setAttribute<OverlayVertex>(3, 4, offsetof(OverlayVertex, clip));
  // Unbinds the overlay's array so that later attribute or index buffer calls cannot alter it by
  // accident.
  glBindVertexArray(0);
}

// Buffers grow to the largest frame seen and are then only rewritten.
template <class Vertex>
void Renderer::Impl::upload(GLuint vbo, const std::vector<Vertex>& data, std::size_t& capacity) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const std::size_t bytes = data.size() * sizeof(Vertex);
  if (bytes > capacity) {
    // At least doubling keeps reallocations rare as a scene grows: from 1000 bytes, a need of 1200
    // gives 2000, while a need of 5000 gives exactly 5000.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  // One buffer may be rewritten several times in a frame, by each camera or each overlay flush. GL
  // keeps command order, so draws already issued still read the earlier contents.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

void Renderer::Impl::gatherLook(const World& world) {
  const RenderSettings* settings = firstOf<RenderSettings>(world);
  look.settings = settings != nullptr ? settings : &defaultSettings();
  const Light* light = firstOf<Light>(world);
  // Comes before `light` is pointed at the default, so that without a Light the direction is taken
  // from the constant, not asked of a Light that belongs to no scene.
  look.lightDirection = glm::normalize(light != nullptr ? light->direction() : kDefaultLightDirection);
  if (light == nullptr) light = &defaultLight();
  look.lightColour = light->colour * light->intensity;
  look.ambient = light->ambient;
}

void Renderer::Impl::render(World& world) {
  ++frame;
  stats = {};
  // The scissor test also cuts clears and blits, so one left on by other code would limit both.
  glDisable(GL_SCISSOR_TEST);
  // 1280 by 720 at scale 0.5 gives 640 by 360. A 1 by 1 view at 0.25 rounds to 0 and is raised to
  // 1, as an empty framebuffer could not be drawn to.
  const glm::ivec2 scaled = glm::max(glm::ivec2(glm::round(glm::vec2(size) * renderScale)), glm::ivec2(1));
  if (scaled == size) {
    drawScene(world, size);
  } else {
    // The target need not be framebuffer 0, so the one bound by the caller is asked for and bound
    // again after the blit.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    bindScene(scaled);
    drawScene(world, scaled);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    // Only colour is copied: the overlay drawn next uses no depth. Linear filtering smooths the
    // enlarged picture.
    glBlitFramebuffer(0, 0, scaled.x, scaled.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    ++stats.drawCalls;
  }
  // The overlay draws at the full size whatever the render scale, so text and icons stay sharp.
  glViewport(0, 0, size.x, size.y);
  drawOverlay();
  // Comes after the overlay, which has by then marked the textures it used with this frame's
  // number.
  evictTextures();
  glBindVertexArray(0);
}

void Renderer::Impl::bindScene(glm::ivec2 scaled) {
  if (sceneFbo == 0) {
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(1, &sceneColour);
    glGenRenderbuffers(1, &sceneDepth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  // The storage still fits, so the attachments made earlier are used as they are.
  if (scaled == sceneSize) return;
  sceneSize = scaled;
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, scaled.x, scaled.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, scaled.x, scaled.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
}

// The cameras, in depth order, into the bound framebuffer at `viewSize` pixels.
void Renderer::Impl::drawScene(World& world, glm::ivec2 viewSize) {
  glViewport(0, 0, viewSize.x, viewSize.y);
  gatherLook(world);
  cameras.clear();
  for (Camera* camera : RenderRegistry::all<Camera>()) {
    if (inWorld(camera, world)) cameras.push_back(camera);
  }
  // Cameras of equal depth fall back to their instance id, so which one draws over the other does
  // not change between frames.
  std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->instanceId() < b->instanceId();
  });
  // A camera clears only depth itself. Without one, or when the first keeps the colour beneath it,
  // nothing else would cover the last frame's picture, so the background is filled here.
  if (cameras.empty() || cameras.front()->clear == Camera::Clear::DepthOnly) {
    const glm::vec3 c = look.settings->skyHorizon;
    glClearColor(c.r, c.g, c.b, 1.0f);
    // glClear obeys the depth mask: with writing off, the depth would silently keep its old
    // values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const Camera* camera : cameras) drawCamera(world, *camera);
  stats.cameras = static_cast<int>(cameras.size());
}

void Renderer::Impl::drawCamera(const World& world, const Camera& camera) {
  const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
  glDepthMask(GL_TRUE);
  // Each camera starts with empty depth, so its meshes cover what earlier cameras drew instead of
  // being hidden behind it.
  glClear(GL_DEPTH_BUFFER_BIT);
  gatherMeshes(world, camera, viewProjection);
  // The three lists go into one batch array in this order, and the ends mark the ranges. With 4
  // solid, 2 faded and 3 translucent batches, the draws cover [0, 4), [4, 6) and [6, 9).
  const std::size_t solidEnd = addBatches(solid);
  const std::size_t fadedEnd = addBatches(faded);
  addBatches(translucent);
  if (!instances.empty()) {
    // All instances of the camera go up once; the passes below only move the pointers within the
    // buffer.
    glBindVertexArray(meshVao);
    upload(instanceVbo, instances, instanceCapacity);
  }
  drawMeshes(camera, viewProjection, 0, solidEnd, solidMeshProgram);
  drawMeshes(camera, viewProjection, solidEnd, fadedEnd, meshProgram);
  // The sky lies on the far plane: drawn after the opaque meshes, it shades only what they leave.
  if (camera.clear == Camera::Clear::Sky) drawSky(viewProjection);
  // Has to follow the sky: translucent meshes write no depth, so a sky drawn later would paint
  // over them.
  drawTranslucent(camera, viewProjection, fadedEnd);
  sprites.clear();
  addParticles(world, camera);
  addLines(world, camera);
  drawSprites(camera, viewProjection);
}

void Renderer::Impl::drawSky(const glm::mat4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  // The sky's depth equals the cleared value of 1, so a strict less-than test would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  skyProgram.use();
  skyProgram.set("uInverseViewProjection", glm::inverse(viewProjection));
  skyProgram.set("uSkyTop", look.settings->skyTop);
  skyProgram.set("uSkyHorizon", look.settings->skyHorizon);
  glBindVertexArray(emptyVao);
  // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a triangle that covers the whole
  // view; what sticks out is clipped.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  countDraw(3);
  glDepthMask(GL_TRUE);
}

// The part shared by meshes and sprites, so that both fog and fade alike. Sprites take no light
// and stop here.
void Renderer::Impl::setSceneUniforms(const ShaderProgram& program, const Camera& camera,
                                      const glm::mat4& viewProjection) {
  program.use();
  program.set("uViewProjection", viewProjection);
  program.set("uEye", camera.eye());
  const RenderSettings& s = *look.settings;
  // The third component is a switch, which the shader compares with 0.5.
  program.set("uFog", glm::vec3(s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f));
  program.set("uFogColour", s.fogColour);
  program.set("uNearFade", camera.nearFade);
}

void Renderer::Impl::setMeshUniforms(const ShaderProgram& program, const Camera& camera,
                                     const glm::mat4& viewProjection) {
  setSceneUniforms(program, camera, viewProjection);
  program.set("uLightDirection", look.lightDirection);
  program.set("uLightColour", look.lightColour);
  program.set("uAmbient", look.ambient);
}

// Meshes draw instanced, one call per batch of a mesh kind and winding; those whose bounds lie
// wholly outside the camera's view are left out. Opaque ones wholly beyond
// the camera's near fade go first, with the program that discards nothing (so the depth test can
// run before the shading); opaque ones that reach into it follow, then translucent ones far to
// near. Opaque ones keep one order (kind, then age), so that coplanar faces meet the same way
// every frame.
void Renderer::Impl::gatherMeshes(const World& world, const Camera& camera, const glm::mat4& viewProjection) {
  solid.clear();
  faded.clear();
  translucent.clear();
  instances.clear();
  batches.clear();
  const glm::vec3 eye = camera.eye();
  // The same condition as in the shader's nearFade, which gives 1 everywhere when the end is not
  // beyond the start; then no opaque mesh needs the fading program.
  const bool fades = camera.nearFade.y > camera.nearFade.x;
  const Frustum frustum = frustumOf(viewProjection);
  for (const MeshRenderer* renderer : RenderRegistry::all<MeshRenderer>()) {
    if (!inWorld(renderer, world) || !visibleTo(camera, *renderer)) continue;
    const glm::mat4& model = renderer->transform().localToWorldMatrix();
    // Looks up bounds that uploadMeshes stored by kind, so prepare must have succeeded before.
    const WorldBox box = placed(meshBounds[static_cast<std::size_t>(renderer->mesh)], model);
    if (outside(box, frustum)) continue;
    const int key = batchKey(*renderer, model);
    // The threshold matches the one in kMeshFragment. If they differed, a mesh could be put among
    // the opaque ones and yet be shaded as translucent, or the other way round.
    if (renderer->drawColour().a < 0.999f) {
      // Takes the object's position, not its box, so a mesh has one place in the order even where
      // large meshes overlap.
      translucent.push_back({renderer, key, glm::distance(eye, renderer->transform().position())});
      continue;
    }
    // With a near fade from 1 to 3, a box whose nearest point is 2.5 away goes to `faded`; at 3.5
    // all its fragments would have a fade of 1, so the cheaper program gives the same picture.
    const bool near = fades && distanceTo(box, eye) <= camera.nearFade.y;
    (near ? faded : solid).push_back({renderer, key, 0.0f});
  }
  const auto byKind = [](const Drawn& a, const Drawn& b) {
    return a.key != b.key ? a.key < b.key : a.renderer->instanceId() < b.renderer->instanceId();
  };
  std::sort(solid.begin(), solid.end(), byKind);
  std::sort(faded.begin(), faded.end(), byKind);
  std::sort(translucent.begin(), translucent.end(),
            [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
}

void Renderer::Impl::drawMeshes(const Camera& camera, const glm::mat4& viewProjection, std::size_t begin,
                                std::size_t end, const ShaderProgram& program) {
  if (begin == end) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // The view mirrors z (see Camera::viewMatrix), so outward faces wind clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  // Has to be set along with glFrontFace: drawBatches compares against it and skips the GL call
  // when it seems unchanged.
  frontFace = GL_CW;
  glDisable(GL_BLEND);
  setMeshUniforms(program, camera, viewProjection);
  glBindVertexArray(meshVao);
  drawBatches(begin, end);
}

void Renderer::Impl::drawTranslucent(const Camera& camera, const glm::mat4& viewProjection,
                                     std::size_t begin) {
  if (begin == batches.size()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  frontFace = GL_CW;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Translucent surfaces are tested against opaque depth but write none, so they cannot hide one
  // another or the sprites that follow.
  glDepthMask(GL_FALSE);
  // The solid program would not do here: it writes an alpha of 1 whatever the colour's alpha is.
  setMeshUniforms(meshProgram, camera, viewProjection);
  glBindVertexArray(meshVao);
  drawBatches(begin, batches.size());
  glDepthMask(GL_TRUE);
}

std::size_t Renderer::Impl::addBatches(const std::vector<Drawn>& drawn) {
  const std::size_t start = batches.size();
  for (const Drawn& d : drawn) {
    // The test against `start` opens a new batch for each list even if its first key equals the
    // last key of the list before; otherwise a faded mesh would join a solid batch and draw with
    // the wrong program. Translucent keys 2, 2, 5, 2 give three batches, since merging the last
    // would break the far to near order.
    if (batches.size() == start || batches.back().key != d.key)
      batches.push_back({d.key, static_cast<int>(instances.size()), 0});
    instances.push_back(instanceOf(*d.renderer));
    ++batches.back().count;
  }
  return batches.size();
}

void Renderer::Impl::drawBatches(std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const MeshBatch& batch = batches[i];
    const GLenum winding = (batch.key & 1) != 0 ? GL_CCW : GL_CW;
    if (winding != frontFace) glFrontFace(frontFace = winding);
    pointInstances(static_cast<std::size_t>(batch.first));
    const auto kind = static_cast<std::size_t>(batch.key / 2);
    // GL takes the start as a byte offset passed as a pointer: first index 36 becomes 144.
    const auto firstIndex = static_cast<std::size_t>(meshFirst[kind]) * sizeof(GLuint);
    glDrawElementsInstanced(GL_TRIANGLES, meshCount[kind], GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(firstIndex), batch.count);
    // Counts the indices of all instances: 36 for 10 instances is 360, or 120 triangles.
    countDraw(meshCount[kind] * batch.count);
    stats.meshDraws += batch.count;
    ++stats.meshBatches;
  }
}

void Renderer::Impl::addParticles(const World& world, const Camera& camera) {
  // Quads are spanned by the camera's own right and up, so each particle faces the view squarely.
  const glm::vec3 right = camera.transform().right();
  const glm::vec3 up = camera.transform().up();
  for (const ParticleSystem* system : RenderRegistry::all<ParticleSystem>()) {
    if (!inWorld(system, world) || !visibleTo(camera, *system)) continue;
    for (const ParticleSystem::Particle& p : system->particles()) {
      const float half = system->particleSize(p) * 0.5f;
      const glm::vec4 colour = system->particleColour(p);
      const glm::vec3 r = right * half;
      const glm::vec3 u = up * half;
      // The uv runs from 0 to 1 across the quad, which puts the shader's radius of 1 at the middle
      // of each side; the corners lie beyond it and are discarded, leaving a disc.
      const SpriteVertex a{p.position - r - u, colour, {0, 0}}, b{p.position + r - u, colour, {1, 0}};
      const SpriteVertex c{p.position + r + u, colour, {1, 1}}, d{p.position - r + u, colour, {0, 1}};
      sprites.insert(sprites.end(), {a, b, c, a, c, d});
      ++stats.particles;
    }
  }
}

// Each segment is a quad across the view: its sides lie along the cross of the segment's
// direction and the direction to the eye.
void Renderer::Impl::addLines(const World& world, const Camera& camera) {
  const glm::vec3 eye = camera.eye();
  for (const LineRenderer* line : RenderRegistry::all<LineRenderer>()) {
    if (!inWorld(line, world) || !visibleTo(camera, *line)) continue;
    // Starting at 1 and looking back means that a line of no or one point draws nothing, with no
    // subtraction from an unsigned count of 0.
    for (std::size_t i = 1; i < line->positionCount(); ++i) {
      const glm::vec3 p0 = line->worldPosition(i - 1);
      const glm::vec3 p1 = line->worldPosition(i);
      const glm::vec3 along = p1 - p0;
      const glm::vec3 across = glm::cross(along, eye - (p0 + p1) * 0.5f);
      // A segment of no length, or one that points straight at the eye, has no sideways direction;
      // normalising its near-zero cross product would give invalid corners.
      if (glm::dot(across, across) < 1e-12f) continue;
      const glm::vec3 side = glm::normalize(across) * (line->width * 0.5f);
      // The centre of the uv square gives a radius of 0, so lines keep full strength across their
      // width and only the near fade thins them.
      const glm::vec2 mid{0.5f, 0.5f};
      const SpriteVertex a{p0 - side, line->colour, mid}, b{p0 + side, line->colour, mid};
      const SpriteVertex c{p1 + side, line->colour, mid}, d{p1 - side, line->colour, mid};
      sprites.insert(sprites.end(), {a, b, c, a, c, d});
      ++stats.lineSegments;
    }
  }
}

void Renderer::Impl::drawSprites(const Camera& camera, const glm::mat4& viewProjection) {
  if (sprites.empty()) return;
  glEnable(GL_DEPTH_TEST);
  // A line's quad can wind either way depending on how it lies to the eye, so culling would drop
  // some.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  setSceneUniforms(spriteProgram, camera, viewProjection);
  glBindVertexArray(spriteVao);
  upload(spriteVbo, sprites, spriteCapacity);
  // Particles and lines share this draw and blend in the order they were added, without sorting by
  // distance.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
  countDraw(static_cast<int>(sprites.size()));
  glDepthMask(GL_TRUE);
}

GLuint Renderer::Impl::textureFor(const Bitmap* bitmap) {
  if (bitmap == nullptr) return whiteTexture;
  // A bitmap seen for the first time gets an empty entry here, with id 0, which the steps below
  // fill.
  Texture& texture = textures[bitmap->id()];
  // Marked before the early return, so a texture that is in use but unchanged does not count as
  // idle.
  texture.lastFrame = frame;
  if (texture.id != 0 && texture.version == bitmap->version()) return texture.id;
  if (texture.id == 0) {
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from mixing in the opposite edge at the border of a bitmap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap->width(), bitmap->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               bitmap->pixels());
  texture.version = bitmap->version();
  ++stats.textureUploads;
  return texture.id;
}

// Binds the texture itself, since textureFor may have bound another while looking up the next
// quad's. With no vertices it does nothing, which covers the first change of texture in
// drawOverlay.
void Renderer::Impl::flushOverlay(GLuint texture) {
  if (overlayVertices.empty()) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  upload(overlayVbo, overlayVertices, overlayCapacity);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(overlayVertices.size()));
  countDraw(static_cast<int>(overlayVertices.size()));
  overlayVertices.clear();
}

// Consecutive quads of one bitmap go out in one draw.
void Renderer::Impl::drawOverlay() {
  if (overlay == nullptr || overlay->quads().empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  overlayProgram.use();
  overlayProgram.set("uScreen", glm::vec2(size));
  overlayProgram.set("uTexture", 0);
  // Chosen before the loop, because textureFor and flushOverlay bind to whichever unit is active
  // and the sampler reads unit 0.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(overlayVao);
  // glGenTextures never hands out 0, so the first quad always counts as a change.
  GLuint current = 0;
  overlayVertices.clear();
  for (const Quad2D& q : overlay->quads()) {
    const GLuint texture = textureFor(q.bitmap);
    if (texture != current) {
      // Sends the quads gathered so far before switching, which keeps the list's order: bitmaps A,
      // A, B take two draws, while A, B, A take three.
      flushOverlay(current);
      current = texture;
    }
    const OverlayVertex a{q.min, q.uvMin, q.colour, q.clip};
    const OverlayVertex b{{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, q.colour, q.clip};
    const OverlayVertex c{q.max, q.uvMax, q.colour, q.clip};
    const OverlayVertex d{{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, q.colour, q.clip};
    overlayVertices.insert(overlayVertices.end(), {a, b, c, a, c, d});
    ++stats.overlayQuads;
  }
  flushOverlay(current);
}

void Renderer::Impl::countDraw(int vertices) {
  ++stats.drawCalls;
  stats.triangles += vertices / 3;
}

void Renderer::Impl::evictTextures() {
  for (auto it = textures.begin(); it != textures.end();) {
    // A texture last used in frame 100 survives through frame 220 and is deleted in frame 221.
    if (frame - it->second.lastFrame <= kTextureIdleFrames) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = textures.erase(it);
  }
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which only this source
// file has.
Renderer::~Renderer() = default;

void Renderer::setOverlay(const DrawList2D* overlay) {
  impl_->overlay = overlay;
}

void Renderer::setRenderScale(float scale) {
  // The lower limit of 0.25 draws a sixteenth of the pixels; at 1 the scene goes straight to the
  // target without the extra framebuffer.
  impl_->renderScale = std::clamp(scale, 0.25f, 1.0f);
}

float Renderer::renderScale() const {
  return impl_->renderScale;
}

// A frame drawn while a write is in flight could show what the write records before it is durable
// (a credit's coins): the last picture stays until the write lands.
void Renderer::tick(World& world, FramePhase phase) {
  // A skipped frame does not reach Impl::render, so the statistics keep their values and idle
  // textures do not age.
  if (phase != FramePhase::Render || WritesInFlight::any()) return;
  render(world, {Screen::width(), Screen::height()});
}

void Renderer::render(World& world, glm::ivec2 size) {
  if (!impl_->prepare()) return;
  // Raises an empty size, such as a minimised window may report, to 1 by 1, so that the overlay
  // shader never divides by 0.
  impl_->size = glm::max(size, glm::ivec2(1));
  impl_->render(world);
}

// Refers to the live counters: the next render resets them, so a caller that compares frames must
// take a copy.
const Renderer::Stats& Renderer::stats() const {
  return impl_->stats;
}

}  // namespace engine
