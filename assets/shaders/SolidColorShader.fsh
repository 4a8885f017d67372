// Solid-colour program of the pixel hit test. Every texel the sprite shows is
// drawn in one flat colour, red u_color_red / 255 and blue u_color_blue / 255,
// no green, with the texture's own alpha. A visible texel therefore carries
// red (255, 0) or blue (0, 255) whatever colour the picture has, and a clear
// one carries nothing. The colour is premultiplied by alpha, so a clear texel
// adds nothing under either blend function the engine uses (additive or
// premultiplied alpha).
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform int u_color_red;
uniform int u_color_blue;

void main()
{
    float a = texture2D(u_texture, v_texCoord).a;
    gl_FragColor = vec4(float(u_color_red) / 255.0 * a, 0.0, float(u_color_blue) / 255.0 * a, a);
}
