/*
 * Draws meshes with sun shadows, a sky, camera-facing particles and a screen-space overlay, as
 * GLSL text that PROGRAMS pairs into vertex and fragment stages. The shadow program writes depth
 * through uShadowViewProj, and the mesh stages project through the same matrix to look that depth
 * up, so the shadow map has to be drawn first. Most bodies use the Frame members without declaring
 * them, so FRAME_BLOCK must precede them. Its members are all mat4 or vec4, which std140 packs
 * without gaps into 384 bytes; a CPU-side copy must keep that order. Attribute locations are fixed
 * in the text and mean different things to the mesh, particle and overlay stages.
 */
#pragma once

// GLSL sources of the GL back end. Each compiles both as GLSL 3.30 core and as GLSL ES 3.00
// (the browser's WebGL2): gl_program.cpp puts the version line and precisions in front, so the
// bodies keep to what both languages share: texture(), no implicit int to float, fragColor.

namespace platform::gl_shaders {

// Per-frame values, shared by every program through one uniform block (std140).
inline constexpr const char* FRAME_BLOCK = R"(
layout(std140) uniform Frame {
  mat4 uViewProj;
  mat4 uShadowViewProj;
  mat4 uInverseViewProj;
  vec4 uCameraPos;     // xyz; w: game time in seconds
  vec4 uLightDir;      // xyz: towards the light; w: shadow strength
  vec4 uLightColor;    // rgb: colour × intensity
  vec4 uAmbientSky;
  vec4 uAmbientGround;
  vec4 uFogColor;
  vec4 uFogRange;      // fog start, end (0: no fog); world units per shadow texel; shadows on (1)
  vec4 uCameraRight;
  vec4 uCameraUp;
  vec4 uSkyTop;
  vec4 uSkyHorizon;
  vec4 uSkyBottom;
};
)";

// The per-instance aModel takes locations 4 to 7. The sign of the determinant turns normals back
// outwards under a mirroring matrix; a determinant of 0 would wipe the normal out. For a slime, a
// vertex straight towards the offset moves by half of it, one at facing 0.5 by an eighth, and the
// far side stays put; the small constants keep a zero offset or a vertex at the centre from
// dividing by zero. For a pickup, the wave follows the undeformed position, so it sticks to the
// mesh, and a squish of 0.2 stretches y by 1.2 while x and z shrink to 0.9.
inline constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;

uniform vec4 uSquishOffset;  // slime: xyz offset towards which the mesh bulges
uniform vec4 uPickup;        // pickup: squish factor, noise scale, wave speed, deform scale

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadowPos;

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // The cofactor matrix is the inverse transpose up to the determinant: right for any scale,
  // and far cheaper per vertex than inverse().
  mat3 m = mat3(aModel);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 normal = normalize(cofactor * aNormal) * sign(dot(m[0], cross(m[1], m[2])));
  vec3 centre = aModel[3].xyz;
#ifdef SLIME
  float reach = length(uSquishOffset.xyz);
  if (reach > 1e-4) {
    vec3 towards = uSquishOffset.xyz / reach;
    float facing = clamp(dot(normalize(world.xyz - centre + vec3(1e-5)), towards), 0.0, 1.0);
    world.xyz += uSquishOffset.xyz * facing * facing * 0.5;
  }
#endif
#ifdef PICKUP
  float phase = uCameraPos.w * uPickup.z;
  float wave = sin(dot(aPosition, vec3(uPickup.y)) * 2.0 + phase);
  world.xyz += normal * wave * uPickup.w;
  float squish = uPickup.x * sin(phase * 0.8);
  vec3 rel = world.xyz - centre;
  rel.y *= 1.0 + squish;
  rel.xz *= 1.0 - squish * 0.5;
  world.xyz = centre + rel;
#endif
  vWorldPos = world.xyz;
  vNormal = normal;
  vColor = aColor;
  // Pushed along the normal by a few shadow texels: no acne on lit faces.
  vShadowPos = uShadowViewProj * vec4(world.xyz + normal * uFogRange.z * 2.0, 1.0);
  gl_Position = uViewProj * world;
}
)";

// SHADOW_MAP_SIZE must be defined ahead of this text, and uShadowMap needs depth comparison
// enabled, as each tap returns a lit share. Points outside the map count as lit, and shadows reach
// full strength a twelfth of the map in from its border. Diffuse light is 1 facing the sun, about
// 0.23 side-on and 0 from a cosine of -0.3. Shininess runs from 2 to 2048, with the highlight
// scaled by smoothness squared, so it vanishes at 0. The shoulder joins at 0.8 with matching
// slope, maps 1.0 to about 0.93 and stays below 1. UNLIT skips all of this but still gets fog.
inline constexpr const char* MESH_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadowPos;

uniform vec4 uBaseColor;
uniform vec4 uEmissionColor;
uniform vec4 uRimColor;
uniform float uSmoothness;
uniform sampler2DShadow uShadowMap;

out vec4 fragColor;

float Sunlit() {
  if (uFogRange.w < 0.5) return 1.0;
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  // A 3×3 grid of bilinear 2×2 comparisons a texel and a half apart: together a smooth, even
  // footprint five texels wide, so a diagonal edge shows no stair steps of the map's texels and a
  // fading caster's 4×4 dither averages into an even, lighter shade. (Skipping taps where the
  // first few agree was measured to save no time on the software renderer.)
  vec2 d = vec2(1.5 / float(SHADOW_MAP_SIZE));
  float z = p.z - 0.0015;
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * d, z));
  }
  lit *= 1.0 / 9.0;
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  return mix(1.0, lit, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toCamera = uCameraPos.xyz - vWorldPos;
  float distance = length(toCamera);
  vec3 v = toCamera / max(distance, 1e-5);
  vec3 l = uLightDir.xyz;
  vec4 base = uBaseColor * vColor;

#ifdef UNLIT
  vec3 colour = base.rgb;
#else
  float sunlit = mix(1.0, Sunlit(), uLightDir.w);
  // Wrapped diffuse: soft, toy-like falloff with no hard terminator.
  float diffuse = clamp((dot(n, l) + 0.3) / 1.3, 0.0, 1.0);
  vec3 ambient = mix(uAmbientGround.rgb, uAmbientSky.rgb, n.y * 0.5 + 0.5);
  float smoothness = clamp(uSmoothness, 0.0, 1.0);
  float shininess = exp2(10.0 * smoothness + 1.0);
  vec3 h = normalize(l + v);
  float specular = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0 *
                   smoothness * smoothness * step(0.0, dot(n, l));
  vec3 colour = base.rgb * (ambient + uLightColor.rgb * diffuse * sunlit) +
                uLightColor.rgb * specular * 0.35 * sunlit + uEmissionColor.rgb;
#ifdef SLIME
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  colour += uRimColor.rgb * fresnel * uRimColor.a;
  // Light seems to pass through the body: its shadowed side glows in its own colour.
  colour += base.rgb * (1.0 - diffuse) * 0.25;
#endif
  // A soft shoulder instead of hard clipping keeps bright candy colours from going flat white.
  colour = mix(colour, 0.8 + 0.2 * (1.0 - exp(-(colour - 0.8) * 5.0)),
               step(vec3(0.8), colour));
#endif
  if (uFogRange.y > 0.0) {
    // A haze that thickens smoothly from the fog's start and eases into the horizon colour at its
    // end, so the far ground fades into the sky over a band of the screen instead of a line.
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance);
    colour = mix(colour, uFogColor.rgb, fog);
  }
  fragColor = vec4(colour, base.a);
}
)";

// Positions use the same locations as the mesh stages, so a mesh's vertex setup serves both.
// Neither the slime bulge nor the pickup wave is applied, so a shadow keeps the undeformed
// outline.
inline constexpr const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
void main() { gl_Position = uShadowViewProj * (aModel * vec4(aPosition, 1.0)); }
)";

// Writes no colour: a texel matters only through the depth it leaves or, when discarded, does not
// leave. Each threshold from 0 to 15 occurs once, so opacity 0.5 gives 8 and keeps the eight cells
// holding 0 to 7. Opacity 0 discards every texel, and 1 or more skips the pattern.
inline constexpr const char* SHADOW_FRAGMENT = R"(
uniform float uShadowOpacity;  // the caster's material alpha
void main() {
  // A fading caster covers only that share of its texels, in an ordered 4×4 pattern that the
  // receivers' filter blends into a lighter shadow.
  if (uShadowOpacity < 1.0) {
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    const float BAYER[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0,
                                      9.0, 15.0, 7.0, 13.0, 5.0);
    if (uShadowOpacity * 16.0 <= BAYER[cell.y * 4 + cell.x]) discard;
  }
}
)";

// Needs no vertex attributes, just a draw of three vertices: ids 0, 1 and 2 land at (-1,-1),
// (3,-1) and (-1,3), one triangle that covers the whole screen. Its depth is exactly the far
// plane, so over a buffer cleared to 1 a strict less-than depth test would reject it.
inline constexpr const char* SKY_VERTEX = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of each pixel by unprojecting a point on the far plane; the divide by w
// must come before the camera position is subtracted. Both gradients start from uSkyHorizon at y =
// 0, so they join without a step. Upwards the blend is quick: at y = 0.1 it is already about 59
// percent uSkyTop. The glow relies on uLightDir being of unit length, and the noise shifts a
// channel by at most half of one 8-bit step.
inline constexpr const char* SKY_FRAGMENT = R"(
in vec2 vNdc;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 direction = normalize(far.xyz / far.w - uCameraPos.xyz);
  float y = direction.y;
  // Below the horizon the sky shows only past the far end of the ground, which the fog has
  // already turned to the horizon colour: it stays in that haze close to the horizon, so ground
  // and sky meet with no line.
  vec3 colour = y > 0.0 ? mix(uSkyHorizon.rgb, uSkyTop.rgb, 1.0 - exp(-y * 9.0))
                        : mix(uSkyHorizon.rgb, uSkyBottom.rgb, smoothstep(0.05, 0.6, -y));
  // A soft glow around the sun.
  float sun = max(dot(direction, uLightDir.xyz), 0.0);
  colour += uLightColor.rgb * (pow(sun, 48.0) * 0.25 + pow(sun, 6.0) * 0.06);
  // A little noise hides the banding of an 8-bit gradient.
  float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
  fragColor = vec4(colour + (noise - 0.5) / 255.0, 1.0);
}
)";

// Expands each instance into a quad from vertex ids 0 to 3, ordered for a triangle strip, with
// sides as long as the particle's size. The 0.12 floor keeps an edge-on flake from thinning to
// nothing. The phase also depends on gl_InstanceID, so a flake whose place in the instance buffer
// changes between frames jumps to another angle.
inline constexpr const char* PARTICLE_VERTEX = R"(
layout(location = 4) in vec4 aParticle;  // world position, size
layout(location = 5) in vec4 aColor;
uniform float uFlakes;  // 1: flat flakes of paper tumbling as they fly (confetti)
out vec2 vCorner;
out vec4 vColor;
out float vFacing;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1) * 2.0 - 1.0;
  vCorner = corner;
  vColor = aColor;
  vFacing = 1.0;
  vec2 shape = corner;
  if (uFlakes > 0.5) {
    // Each flake turns and flips with the way it has flown, so no clock is needed and a
    // flake that lies still stays still.
    float phase = dot(aParticle.xyz, vec3(1.7, 2.3, 1.1)) * 1.5 + float(gl_InstanceID) * 2.399;
    vFacing = cos(phase * 1.3);
    shape = vec2(corner.x, corner.y * 0.55 * max(abs(vFacing), 0.12));
    shape = mat2(cos(phase), sin(phase), -sin(phase), cos(phase)) * shape;
  }
  vec3 world = aParticle.xyz + (uCameraRight.xyz * shape.x + uCameraUp.xyz * shape.y) *
                                   aParticle.w * 0.5;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Flakes return early and fill their whole quad; the others are cut to a disc, whose alpha falls
// from 1 at the centre to 0.125 at r2 = 0.75 and 0 at the rim. Taking the larger of body and gloss
// alpha keeps the highlight visible where the body thins out. Colour is not multiplied by alpha,
// so blending has to do that. The discard drops pixels too faint to show, at about one 8-bit step.
inline constexpr const char* PARTICLE_FRAGMENT = R"(
in vec2 vCorner;
in vec4 vColor;
in float vFacing;
uniform vec4 uBaseColor;
uniform float uSmoothness;  // 0: a soft puff; up to 1: a wet bead with a highlight
uniform float uFlakes;
out vec4 fragColor;
void main() {
  if (uFlakes > 0.5) {
    // A flat flake: darker edge-on, a glint when it faces the light.
    vec4 flake = vColor * uBaseColor;
    float facing = abs(vFacing);
    fragColor = vec4(flake.rgb * (0.7 + 0.3 * facing) + pow(facing, 8.0) * 0.25, flake.a);
    if (fragColor.a < 0.004) discard;
    return;
  }
  float r2 = dot(vCorner, vCorner);
  float alpha = r2 < 1.0 ? pow(1.0 - r2, 1.5) : 0.0;
  vec4 c = vColor * uBaseColor;
  // The bead's highlight sits up and to the left, where the sun lights the scene from.
  vec2 spot = vCorner - vec2(-0.32, 0.36);
  float gloss = r2 < 1.0 ? uSmoothness * pow(max(1.0 - dot(spot, spot) * 5.0, 0.0), 2.0) : 0.0;
  fragColor = vec4(c.rgb + alpha * 0.15 + gloss * 0.8, max(c.a * alpha, gloss * c.a));
  if (fragColor.a < 0.004) discard;
}
)";

// Takes positions with the origin at the top left and y downwards, in the units of uScreenSize: on
// 540 by 960, (0,0) maps to (-1,1) and (270,480) to the centre. Depth is constant, so it cannot
// order overlapping items. All corners of a triangle should carry the same aOutlineEdge, because
// it is interpolated and its sign picks the fragment path.
inline constexpr const char* OVERLAY_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutlineEdge;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
out float vOutlineEdge;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutlineColor = aOutlineColor;
  vOutlineEdge = aOutlineEdge;
  gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0,
                     1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// A negative vOutlineEdge means a plain tinted texture; otherwise texel alpha is a distance that
// grows inwards, with the letter's edge at 0.5. With an outline edge of 0.3 and little smoothing,
// a field of 0.4 shows the outline colour and 0.6 the letter colour, while an edge of 0.5 leaves
// no outline. The 0.001 floor keeps smoothstep's two limits apart where the field is flat.
inline constexpr const char* OVERLAY_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
in float vOutlineEdge;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  if (vOutlineEdge < 0.0) {
    fragColor = texel * vColor;
    return;
  }
  // A glyph's distance field: about one screen pixel of smoothing on each edge, whatever the size.
  float field = texel.a;
  float smoothing = max(fwidth(field) * 0.7, 0.001);
  float letter = smoothstep(0.5 - smoothing, 0.5 + smoothing, field);
  float shape = smoothstep(vOutlineEdge - smoothing, vOutlineEdge + smoothing, field);
  vec4 color = mix(vOutlineColor, vColor, letter);
  fragColor = vec4(color.rgb, color.a * max(shape, letter));
}
)";

// One program of the renderer: its stages and the switches that pick its variant.
struct ProgramSource {
  const char* name;
  // Its outputs must match the inputs of the paired fragment stage by name and type, or the
  // program does not link.
  const char* vertex;
  const char* fragment;
  // Preprocessor lines that must come before the body. Each ends in a newline, as a directive runs
  // to the end of its line. SLIME is tested in both stages, PICKUP just in the vertex stage and
  // UNLIT just in the fragment stage, so giving the text to both is what makes every variant work.
  const char* defines;
};

// Every program the renderer builds, in the order of its ProgramKind.
inline constexpr ProgramSource PROGRAMS[] = {
    {"lit", MESH_VERTEX, MESH_FRAGMENT, ""},
    {"slime", MESH_VERTEX, MESH_FRAGMENT, "#define SLIME\n"},
    {"pickup", MESH_VERTEX, MESH_FRAGMENT, "#define PICKUP\n"},
    {"unlit", MESH_VERTEX, MESH_FRAGMENT, "#define UNLIT\n"},
    {"shadow", SHADOW_VERTEX, SHADOW_FRAGMENT, ""},
    {"sky", SKY_VERTEX, SKY_FRAGMENT, ""},
    {"particles", PARTICLE_VERTEX, PARTICLE_FRAGMENT, ""},
    {"overlay", OVERLAY_VERTEX, OVERLAY_FRAGMENT, ""},
};

}  // namespace platform::gl_shaders
