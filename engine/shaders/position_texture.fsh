// The texture alone: the standard sprite's program for quads whose vertex
// colour is opaque white, where the multiply would change nothing.
precision mediump float;

varying mediump vec2 v_texCoord;

uniform sampler2D u_texture;

void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord);
}
