#pragma once

namespace engine::shaders {

// Sources of the renderer's programs, without their first line: ShaderProgram starts each with
// the version (and precision) line of the context's shading language, GLSL 3.30 core or GLSL ES
// 3.00, which take the same bodies.

// A mesh drawn is an instance: its model and normal matrices, colour, emission (a: 1 when unlit)
// and morph weight come as attributes of their own (locations 3 to 12).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aMorph;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColour;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in float iMorphWeight;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColour;
flat out vec4 vEmission;
void main() {
  vec4 world = iModel * vec4(aPosition + aMorph * iMorphWeight, 1.0);
  vWorld = world.xyz;
  vNormal = iNormalMatrix * aNormal;
  vColour = iColour;
  vEmission = iEmission;
  gl_Position = uViewProjection * world;
}
)";

// Fog: x start, y end, z 1 when on. Near fade: 0 closer to the eye than x, 1 beyond y (always 1
// when y is not beyond x); opaque surfaces fade by an ordered dither of the screen's pixels.
inline constexpr const char* kFogFunction = R"(
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec3 uFogColour;
uniform vec2 uNearFade;
vec3 fogged(vec3 colour, vec3 world) {
  if (uFog.z < 0.5) return colour;
  float f = clamp((distance(world, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  return mix(colour, uFogColour, f);
}
float nearFade(vec3 world) {
  if (uNearFade.y <= uNearFade.x) return 1.0;
  return clamp((distance(world, uEye) - uNearFade.x) / (uNearFade.y - uNearFade.x), 0.0, 1.0);
}
float dither() {
  const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0,
                                    13.0, 5.0);
  ivec2 p = ivec2(gl_FragCoord.xy) & 3;
  return (bayer[p.x + p.y * 4] + 0.5) / 16.0;
}
)";

// Put before kFogFunction and kMeshFragment, the mesh program fades what is near the eye; without
// it, it draws opaque meshes whole (and, discarding nothing, lets the depth test run before it).
inline constexpr const char* kNearFadeOn = R"(
#define NEAR_FADE 1
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColour;
flat in vec4 vEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
out vec4 fragColour;
void main() {
#ifdef NEAR_FADE
  float fade = nearFade(vWorld);
  bool opaque = vColour.a >= 0.999;
  if (opaque ? fade < dither() : fade <= 0.0) discard;
#else
  const float fade = 1.0;
  const bool opaque = true;
#endif
  vec3 n = normalize(vNormal);
  vec3 colour = vColour.rgb;
  if (vEmission.a < 0.5) {
    float direct = max(dot(n, -uLightDirection), 0.0);
    float sky = 0.8 + 0.2 * n.y;
    colour *= uAmbient * sky + uLightColour * direct;
  }
  fragColour = vec4(fogged(colour + vEmission.rgb, vWorld), opaque ? 1.0 : vColour.a * fade);
}
)";

// The sky: one triangle over the view on the far plane. The points of the near and the far plane
// under each corner come from the vertices; over the view they change linearly (the triangle's w
// is 1), so each fragment only divides them to find its direction.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec4 vNearPoint;
out vec4 vFarPoint;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vFarPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec4 vNearPoint;
in vec4 vFarPoint;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColour;
void main() {
  vec3 direction = normalize(vFarPoint.xyz / vFarPoint.w - vNearPoint.xyz / vNearPoint.w);
  float t = smoothstep(0.0, 1.0, clamp(direction.y / 0.70710678, 0.0, 1.0));
  fragColour = vec4(mix(uSkyHorizon, uSkyTop, t), 1.0);
}
)";

// Particles and lines: a colour per vertex; particles fade to a soft round edge by their uv.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColour;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vColour = aColour;
  vUv = aUv;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
in vec4 vColour;
in vec2 vUv;
in vec3 vWorld;
out vec4 fragColour;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float edge = (1.0 - smoothstep(0.55, 1.0, r)) * nearFade(vWorld);
  if (edge <= 0.0) discard;
  fragColour = vec4(fogged(vColour.rgb, vWorld), vColour.a * edge);
}
)";

inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec4 vClip;
void main() {
  vUv = aUv;
  vColour = aColour;
  vClip = aClip;
  gl_Position = vec4(aPixel.x / uScreen.x * 2.0 - 1.0, 1.0 - aPixel.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec4 vClip;
uniform sampler2D uTexture;
uniform vec2 uScreen;
out vec4 fragColour;
void main() {
  vec2 pixel = vec2(gl_FragCoord.x, uScreen.y - gl_FragCoord.y);
  if (pixel.x < vClip.x || pixel.y < vClip.y || pixel.x > vClip.z || pixel.y > vClip.w) discard;
  fragColour = texture(uTexture, vUv) * vColour;
}
)";

}  // namespace engine::shaders
