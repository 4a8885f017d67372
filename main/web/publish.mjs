// Publishes the web build as the folder a server sends:
//
//   node publish.mjs BUILT_FOLDER ASSET_FOLDER PAGE_FOLDER
//
// BUILT_FOLDER holds what emscripten made (index.html, index.js, index.wasm,
// index.data, hd.js, hd.data); ASSET_FOLDER the generated assets, whose web/
// pictures are the page's own (icon, loader, turn-the-device). PAGE_FOLDER is
// written afresh:
//
//   index.html            the page, which names every other file by its
//                         content-hashed name and knows each one's size (the
//                         loader's total before the first byte arrives)
//   NAME.HASH.EXT         the build's files and pictures: a new build has new
//                         names, so a server may let browsers keep them for good
//   manifest.webmanifest  the installed app's name, icons and display
//   sw.js                 the service worker that keeps this build's set for offline play
//   favicon.ico           the icon, for what asks for it by that name
//
// and a gzip -9 copy (NAME.gz) beside each file that shrinks under it.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, extname, join } from 'node:path';
import { gzipSync } from 'node:zlib';

const [built, assets, page] = process.argv.slice(2);
if (!built || !assets || !page) {
  console.error('usage: node publish.mjs BUILT_FOLDER ASSET_FOLDER PAGE_FOLDER');
  process.exit(2);
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
// Files that gzip would not shrink are sent as they are.
const packs = (name) => !/\.(png|mp3|ico)$/.test(name);

rmSync(page, { recursive: true, force: true });
mkdirSync(page, { recursive: true });

function write(name, bytes) {
  writeFileSync(join(page, name), bytes);
  if (!packs(name)) return bytes.length;
  const packed = gzipSync(bytes, { level: 9 });
  writeFileSync(join(page, `${name}.gz`), packed);
  return packed.length;
}

// name as the page asks for it -> { url, sent (bytes over the wire), size }
const files = {};
function publishHashed(name, bytes) {
  const ext = extname(name);
  const url = `${basename(name, ext)}.${hashOf(bytes)}${ext}`;
  const sent = write(url, bytes);
  files[name] = { url, sent, size: bytes.length };
  return url;
}

for (const name of ['index.js', 'index.wasm', 'index.data', 'hd.js', 'hd.data'])
  publishHashed(name, readFileSync(join(built, name)));
const pictures = {};
for (const name of readdirSync(join(assets, 'web')).filter((n) => n.endsWith('.png')).sort())
  pictures[name] = publishHashed(`web-${name}`, readFileSync(join(assets, 'web', name)));
for (const wanted of ['icon_192.png', 'icon_512.png', 'loader_car.png', 'turn_device.png'])
  if (!pictures[wanted]) throw new Error(`no ${wanted} in ${join(assets, 'web')}: the asset generator draws it`);

// favicon.ico for what asks for it by that name (a browser showing a file of the site that is
// not the page): the 192-pixel icon, as an icon file holding one PNG picture.
{
  const png = readFileSync(join(assets, 'web', 'icon_192.png'));
  const header = Buffer.alloc(22);
  header.writeUInt16LE(0, 0);   // reserved
  header.writeUInt16LE(1, 2);   // an icon
  header.writeUInt16LE(1, 4);   // one picture
  header.writeUInt8(192, 6);    // width
  header.writeUInt8(192, 7);    // height
  header.writeUInt16LE(1, 10);  // colour planes
  header.writeUInt16LE(32, 12); // bits a pixel
  header.writeUInt32LE(png.length, 14);
  header.writeUInt32LE(22, 18); // where the picture starts
  write('favicon.ico', Buffer.concat([header, png]));
}

const manifest = {
  name: 'Busy Day',
  short_name: 'Busy Day',
  description: 'A busy day of little activities for children: music, shopping, camping, dressing up, colouring and more.',
  start_url: './',
  scope: './',
  id: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'landscape',
  background_color: '#74b9ff',
  theme_color: '#74b9ff',
  icons: [
    { src: pictures['icon_192.png'], sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: pictures['icon_512.png'], sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: pictures['icon_512.png'], sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};
const manifestText = `${JSON.stringify(manifest, null, 2)}\n`;

// What every device keeps, and the sharper pictures that only large screens load.
const core = ['./', 'manifest.webmanifest', 'favicon.ico', ...['index.js', 'index.wasm', 'index.data'].map((n) => files[n].url),
              ...Object.values(pictures)];
const hd = [files['hd.js'].url, files['hd.data'].url];

let shell = readFileSync(join(built, 'index.html'), 'utf8');
if (!/<script[^>]*src="index\.js"/.test(shell)) throw new Error('the built page does not load index.js');
// The version names the whole set: the page, its files, the manifest and the worker's own code.
const workerSource = readFileSync(new URL('./sw.js', import.meta.url), 'utf8');
const version = hashOf(Buffer.from(JSON.stringify({ files, manifestText, workerSource, shell })));
const build = { version, files, core, hd };
shell = shell
  // The page starts the game's script itself once the big files have arrived.
  .replace(/<script[^>]*src="index\.js"[^>]*><\/script>/, '')
  .replaceAll('@ICON_192@', pictures['icon_192.png'])
  .replaceAll('@LOADER_CAR@', pictures['loader_car.png'])
  .replaceAll('@TURN_DEVICE@', pictures['turn_device.png'])
  .replace('@BUILD@', JSON.stringify(build));
if (/@[A-Z_0-9]+@/.test(shell)) throw new Error(`a name the page needs was not filled in: ${/@[A-Z_0-9]+@/.exec(shell)[0]}`);

write('index.html', Buffer.from(shell));
write('manifest.webmanifest', Buffer.from(manifestText));
write('sw.js', Buffer.from(`const BUILD = ${JSON.stringify({ version, core, hd })};\n${workerSource}`));

const sum = (names) => names.reduce((total, n) => total + files[n].sent, 0);
console.log(`publish: build ${version} into ${page}: ${sum(['index.js', 'index.wasm', 'index.data'])} bytes to send, ` +
            `${sum(['hd.js', 'hd.data'])} more for the sharper pictures`);
