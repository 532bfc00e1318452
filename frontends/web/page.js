'use strict';
// The page around Tonnager: the canvas with the drawn pointer, keys and
// pointer events queued for the program, full screen, and drive C: made of
// the folder the player picks (or the .MEK files they open where the
// browser has no folder picker).
(() => {
  const Width = 640, Height = 480;
  const ProgramFolder = '/tonnager';
  const DriveC = '/c';
  const VariantFolder = '/c/MECH2/MEK';
  const DefaultVariantPath = 'C:\\MECH2\\MEK\\';
  const TakenKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp',
    'PageDown', 'Insert', 'Delete', 'Enter', 'Escape', 'Backspace', 'Tab',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);
  const KeyEvent = 1, MoveEvent = 2, PressEvent = 3;

  const element = id => document.getElementById(id);
  const stage = element('stage'), frame = element('frame');
  const screen = element('screen');
  // Where the browser can, the canvas is drawn from an OffscreenCanvas: its
  // frames go to the browser's compositor by themselves, whole, and the
  // page around it is not made into a new frame each time the screen
  // changes.
  const context = (typeof screen.transferControlToOffscreen === 'function'
    ? screen.transferControlToOffscreen() : screen).getContext('2d');
  const status = text => { element('status').textContent = text; };
  let lastProblem = '';  // what the program last wrote to standard error
  const hasPicker = typeof window.showDirectoryPicker === 'function';

  // ---- Screen and pointer ---------------------------------------------------

  // The pointer is drawn into the canvas over the screen, as a DOS mouse
  // driver draws it, so that it always moves in the same frame as the screen
  // under it changes; what it covers comes back from the program's copy of
  // the screen.
  const drawnPointer = { x: 0, y: 0, shown: false, image: null, width: 0, height: 0 };
  let screenAddress = 0;  // of the program's RGBA copy of the screen, once painted

  // The browser's own full screen (F11, its menu) leaves the page no
  // fullscreenElement; the page then shows the screen alone, as its Full
  // screen button does.
  const browserFullScreen = window.matchMedia('(display-mode: fullscreen)');
  const inBrowserFullScreen = () => !document.fullscreenElement && browserFullScreen.matches;

  // The largest whole number of device pixels per screen pixel that fits;
  // in full screen the whole height (or width), and in a window too small
  // for one device pixel a screen pixel the largest size that fits, smooth
  // where no whole number fills it.
  function fit() {
    document.body.classList.toggle('alone', inBrowserFullScreen());
    const fullScreen = document.fullscreenElement === stage || inBrowserFullScreen();
    const ratio = window.devicePixelRatio || 1;
    const fits = Math.min(stage.clientWidth * ratio / Width, stage.clientHeight * ratio / Height);
    const filling = (fullScreen || fits < 1) && !Number.isInteger(fits) && fits > 0;
    const factor = filling ? fits : Math.max(1, Math.floor(fits));
    screen.style.imageRendering = filling ? 'auto' : '';
    const scale = factor / ratio;  // CSS pixels per screen pixel
    frame.style.width = screen.style.width = `${Width * scale}px`;
    frame.style.height = screen.style.height = `${Height * scale}px`;
  }

  // The program's RGBA copy of the screen, kept while its memory stays.
  let screenImage = null;
  function screenImageAt(rgba) {
    const buffer = Module.HEAPU8.buffer;
    if (!screenImage || screenImage.buffer !== buffer || screenImage.address !== rgba) {
      const pixels = new Uint8ClampedArray(buffer, rgba, Width * Height * 4);
      screenImage = { buffer, address: rgba, image: new ImageData(pixels, Width, Height) };
    }
    return screenImage.image;
  }

  const pointerDrawn = () => drawnPointer.shown && drawnPointer.image !== null;
  const pointerMeets = (x, y, width, height) => pointerDrawn() &&
    x < drawnPointer.x + drawnPointer.width && drawnPointer.x < x + width &&
    y < drawnPointer.y + drawnPointer.height && drawnPointer.y < y + height;

  function drawPointer() {
    if (pointerDrawn()) context.drawImage(drawnPointer.image, drawnPointer.x, drawnPointer.y);
  }

  function uncoverPointer() {
    if (!pointerDrawn() || screenAddress === 0) return;
    const { x, y, width, height } = drawnPointer;
    context.putImageData(screenImageAt(screenAddress), 0, 0, x, y, width, height);
  }

  // rgba: address of the whole screen, 640x480 RGBA, of which only the
  // rectangle at (x, y) of width by height is painted.
  function paint(rgba, x, y, width, height) {
    screenAddress = rgba;
    context.putImageData(screenImageAt(rgba), 0, 0, x, y, width, height);
    if (pointerMeets(x, y, width, height)) drawPointer();
    if (window.tonnagerFirstFrameMs === undefined) window.tonnagerFirstFrameMs = performance.now();
  }

  function placePointer(x, y, shown) {
    uncoverPointer();
    Object.assign(drawnPointer, { x, y, shown });
    drawPointer();
  }

  // rows: one character a pixel, '0' transparent, '1' black, '2' white.
  function setPointerShape(rows, width, height) {
    const image = new ImageData(width, height);
    for (let i = 0; i < width * height; ++i) {
      const shade = rows[i];
      if (shade === '0') continue;
      const level = shade === '2' ? 255 : 0;
      image.data.set([level, level, level, 255], i * 4);
    }
    const shape = document.createElement('canvas');
    shape.width = width;
    shape.height = height;
    shape.getContext('2d').putImageData(image, 0, 0);
    uncoverPointer();
    Object.assign(drawnPointer, { image: shape, width, height });
    drawPointer();
  }

  // The title, as the window's: the loaded file and whether it has changes
  // not saved, which leaving the page then asks about.
  let unsaved = false;
  function showLoadedFile(name, changed) {
    unsaved = name !== '' && changed;
    document.title = name ? `Tonnager - ${name}${changed ? ' (changed)' : ''}` : 'Tonnager';
    if (name !== done.loaded || changed !== done.changed) done.special = '';
    Object.assign(done, { loaded: name, changed });
    if (changed || name !== done.saved) done.saved = '';
    guide();
  }
  window.addEventListener('beforeunload', event => {
    if (unsaved && window.tonnagerEnded === undefined) event.preventDefault();
  });

  // ---- Input -----------------------------------------------------------------

  const events = [];
  let wake = null;
  let restsSinceTake = 0;  // rests the program began since it last took an event

  function queue(event) {
    const last = events[events.length - 1];
    if (event.kind === MoveEvent && last && last.kind === MoveEvent) events.pop();
    events.push(event);
    if (wake) wake();
  }

  function rest(ms) {
    ++restsSinceTake;
    if (events.length > 0) return Promise.resolve();
    return new Promise(resolve => {
      const done = () => { clearTimeout(timer); wake = null; resolve(); };
      const timer = setTimeout(done, ms);
      wake = done;
    });
  }

  // Keys the program uses; the browser keeps every other shortcut.
  function programKey(event) {
    if (event.altKey || event.metaKey) return false;
    if (event.ctrlKey) return event.key === 'ArrowLeft' || event.key === 'ArrowRight';
    return TakenKeys.has(event.key) || [...event.key].length === 1;
  }

  window.addEventListener('keydown', event => {
    if (event.target instanceof HTMLInputElement || !programKey(event)) return;
    event.preventDefault();
    queue({ kind: KeyEvent, key: event.key, extra: event.ctrlKey ? 1 : 0 });
  });

  function screenPoint(event) {
    const box = screen.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * Width / box.width);
    const y = Math.floor((event.clientY - box.top) * Height / box.height);
    return { x: Math.min(Math.max(x, 0), Width - 1), y: Math.min(Math.max(y, 0), Height - 1) };
  }

  screen.addEventListener('mousemove', event => queue({ kind: MoveEvent, ...screenPoint(event) }));
  screen.addEventListener('mousedown', event => {
    const button = { 0: 0, 1: 2, 2: 1 }[event.button];
    if (button === undefined) return;
    event.preventDefault();
    queue({ kind: PressEvent, ...screenPoint(event), extra: button });
  });
  screen.addEventListener('contextmenu', event => event.preventDefault());

  // ---- Drive C: ----------------------------------------------------------------

  const fs = () => Module.FS;
  let driveMade = null;  // resolves once the program's folders exist
  const driveReady = new Promise(resolve => { driveMade = resolve; });
  const files = {
    root: null,             // the picked folder
    mount: null,            // { path, handle }: where the picked folder is in drive C:
    opened: new Set(),      // files opened with the file input, by path
    known: new Map(),       // path -> { size, lastModified } at the last load or save
    saves: new Map(),       // path -> the save under way (see beforeOpening)
    written: new Set(),     // opened files a save wrote to
    picking: Promise.resolve(),  // the folder being taken as drive C:
    variantsBelow: '',      // the variants' DOS path when a few folders below the picked C:
    folderTaken: false,     // the editor has taken its variant folder, as it does once
  };

  // What the player has done, which the line above the screen follows.
  const done = {
    loadTried: false,  // a Load listed the variants before anything was open
    special: '',       // what a folder just picked asks for, if anything
    loaded: '',        // the loaded file's name
    changed: false,    // whether it has changes not saved
    saved: '',         // the file just saved
  };

  const exists = path => fs().analyzePath(path).exists;
  const isFolder = path => fs().isDir(fs().stat(path).mode);
  const entriesOf = path => fs().readdir(path).filter(name => name !== '.' && name !== '..');

  function removeTree(path) {
    if (!exists(path)) return;
    if (isFolder(path)) {
      for (const name of entriesOf(path)) removeTree(`${path}/${name}`);
      fs().rmdir(path);
    } else {
      fs().unlink(path);
    }
  }

  function emptyDriveC() {
    for (const name of entriesOf(DriveC)) removeTree(`${DriveC}/${name}`);
    files.mount = null;
    files.root = null;
    files.variantsBelow = '';
    files.opened.clear();
    files.known.clear();
    files.saves.clear();
    files.written.clear();
  }

  function reasonOf(error) {
    switch (error && error.name) {
      case 'NotFoundError': return 'no such file';
      case 'NotAllowedError': case 'SecurityError': return 'permission refused';
      case 'NoModificationAllowedError': return 'the file is in use';
      default: return String((error && error.message) || error || 'failed');
    }
  }

  // The folder's parts below the picked folder; null when it is not inside.
  function partsBelowMount(path) {
    const mount = files.mount;
    if (!mount) return null;
    if (path === mount.path) return [];
    if (!path.startsWith(`${mount.path}/`)) return null;
    return path.slice(mount.path.length + 1).split('/');
  }

  async function handleAt(parts, lastIsFile) {
    let handle = files.mount.handle;
    for (let i = 0; i < parts.length; ++i) {
      const last = i === parts.length - 1;
      handle = last && lastIsFile ? await handle.getFileHandle(parts[i])
                                  : await handle.getDirectoryHandle(parts[i]);
    }
    return handle;
  }

  async function copyIn(handle, path) {
    const file = await handle.getFile();
    const data = new Uint8Array(await file.arrayBuffer());
    fs().writeFile(path, data);
    return { size: file.size, lastModified: file.lastModified, data };
  }

  const sameState = (a, b) => a.size === b.size && a.lastModified === b.lastModified;
  const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

  // TONNAGER.INI beside TONNAGER.GF is the picked folder's, if it has one.
  async function refreshIni() {
    const path = `${ProgramFolder}/TONNAGER.INI`;
    let found = null;
    if (files.root) {
      for await (const [name, handle] of files.root.entries()) {
        if (handle.kind === 'file' && name.toUpperCase() === 'TONNAGER.INI') found = handle;
      }
    }
    if (found) {
      await copyIn(found, path).catch(() => removeTree(path));
    } else {
      removeTree(path);
    }
  }

  // The editor takes its variant folder once, after the about screen: from
  // TONNAGER.INI, else the one found below the picked C:. A folder being
  // picked is waited for.
  async function variantFolderTaken() {
    await files.picking;
    files.folderTaken = true;
    guide();
    return files.variantsBelow;
  }

  // Names and kinds as the folder has them now; files stay empty until opened.
  async function beforeListing(folder) {
    if (folder === ProgramFolder) return files.picking.then(refreshIni);
    if (!files.mount && files.opened.size === 0) {
      done.loadTried = true;
      return guide();
    }
    const parts = partsBelowMount(folder);
    if (parts === null) return;
    const listing = new Map();
    try {
      for await (const [name, handle] of (await handleAt(parts, false)).entries()) listing.set(name, handle.kind);
    } catch (error) {
      if (parts.length > 0) removeTree(folder);
      return;
    }
    fs().mkdirTree(folder);
    for (const name of entriesOf(folder)) {
      const kind = isFolder(`${folder}/${name}`) ? 'directory' : 'file';
      if (listing.get(name) !== kind) removeTree(`${folder}/${name}`);
    }
    for (const [name, kind] of listing) {
      const path = `${folder}/${name}`;
      if (exists(path)) continue;
      if (kind === 'directory') fs().mkdir(path);
      else fs().writeFile(path, new Uint8Array(0));
    }
  }

  // The file's bytes as they are now; read-only when writing is refused.
  // The browser knows no inode: a file whose size or time of last change
  // is not what Tonnager last read or wrote is given a new node in memory,
  // so that the program's own check takes it for another file and refuses
  // the save with its window, as it does for a replaced file.
  async function beforeOpening(file, forWriting) {
    if (file.toUpperCase() === `${ProgramFolder}/TONNAGER.INI`) {
      files.folderTaken = true;
      return files.picking.then(refreshIni);
    }
    const parts = partsBelowMount(file);
    if (parts === null || parts.length === 0) return;
    try {
      const handle = await handleAt(parts, true);
      const known = files.known.get(file);
      const changed = forWriting && known && !sameState(known, await handle.getFile());
      if (changed) removeTree(file);
      const read = await copyIn(handle, file);
      if (!forWriting) {
        files.known.set(file, { size: read.size, lastModified: read.lastModified });
        return;
      }
      const options = { mode: 'readwrite' };
      let permission = await handle.queryPermission(options);
      if (permission === 'prompt') permission = await handle.requestPermission(options).catch(() => 'denied');
      fs().chmod(file, permission === 'granted' ? 0o644 : 0o444);
      // What the file held when the save opened it, and what it will hold.
      files.saves.set(file, { handle, read, expected: read.data.slice(), writable: null, refused: false });
    } catch (error) {
      removeTree(file);
    }
  }

  // The file as the browser has it now, against what the save read.
  async function unchangedSinceOpened(save) {
    const now = await save.handle.getFile();
    return sameState(now, save.read) && sameBytes(new Uint8Array(await now.arrayBuffer()), save.read.data);
  }

  // In place: never past the file's end, so it is never lengthened. The
  // browser writes into a copy of the file, which replaces it at the close.
  async function afterWriting(file, offset, bytes) {
    if (files.opened.has(file)) {
      files.written.add(file);
      return '';
    }
    const save = files.saves.get(file);
    // Putting back what a refused save wrote concerns the memory copy only.
    if (!save || save.refused) return '';
    try {
      if (!save.writable) {
        if (!(await unchangedSinceOpened(save))) throw new Error('another program changed the file');
        save.writable = await save.handle.createWritable({ keepExistingData: true });
      }
      if (offset + bytes.length > save.read.size) throw new Error('the write would lengthen the file');
      await save.writable.seek(offset);
      await save.writable.write(bytes);
      save.expected.set(bytes, offset);
      return '';
    } catch (error) {
      await refuseSave(save);
      return reasonOf(error);
    }
  }

  async function refuseSave(save) {
    save.refused = true;
    if (save.writable) await save.writable.abort().catch(() => {});
    save.writable = null;
  }

  // Just before the browser's copy replaces the file, the file must still be
  // what the save read; once replaced, it is read back.
  async function afterClosing(file) {
    if (files.written.delete(file)) offerDownload(file);
    const save = files.saves.get(file);
    files.saves.delete(file);
    if (!save || !save.writable) return '';
    try {
      if (!(await unchangedSinceOpened(save))) throw new Error('another program changed the file');
      await save.writable.close();
    } catch (error) {
      await refuseSave(save);
      return reasonOf(error);
    }
    await readBack(file, save);
    done.saved = file.slice(file.lastIndexOf('/') + 1);
    guide();
    return '';
  }

  async function readBack(file, save) {
    const name = file.slice(file.lastIndexOf('/') + 1);
    try {
      const now = await save.handle.getFile();
      const data = new Uint8Array(await now.arrayBuffer());
      files.known.set(file, { size: now.size, lastModified: now.lastModified });
      if (sameBytes(data, save.expected)) return;
      let differing = Math.abs(data.length - save.expected.length);
      for (let i = 0; i < Math.min(data.length, save.expected.length); ++i) differing += data[i] !== save.expected[i];
      status(`${name} was saved, but read back ${differing} byte(s) differ from what was written: ` +
             'another program changed the file at the same time. Load it again and check it.');
    } catch (error) {
      status(`${name} was saved, but could not be read back: ${reasonOf(error)}.`);
    }
  }

  function offerDownload(file) {
    const name = file.slice(file.lastIndexOf('/') + 1);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([fs().readFile(file)], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    status(`Saved: your browser offers ${name} as a download.`);
    done.saved = name;
    guide();
  }

  async function hasEntry(folder, test) {
    for await (const [name, handle] of folder.entries()) if (test(name, handle)) return true;
    return false;
  }

  // A folder holding .MEK files is C:\MECH2\MEK\, one holding a MEK folder
  // is C:\MECH2\, any other is C:\ (folder names count where the contents
  // tell nothing).
  async function placeOf(handle) {
    const name = handle.name.toUpperCase();
    if (await hasEntry(handle, (n, h) => h.kind === 'file' && /\.MEK$/i.test(n)) || name === 'MEK') {
      return VariantFolder;
    }
    if (await hasEntry(handle, (n, h) => h.kind === 'directory' && n.toUpperCase() === 'MEK') ||
        name === 'MECH2') {
      return `${DriveC}/MECH2`;
    }
    return DriveC;
  }

  // The nearest MECH2\MEK folder holding .MEK files at most three folders
  // below a picked C: (as the native program finds it below the emulator's
  // C:): { path, folder }, path a DOS path; null for none. Only folders DOS
  // can name are walked.
  const DosName = /^[A-Za-z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Za-z0-9!#$%&'()@^_`{}~-]{1,3})?$/;
  const MostFoldersWalked = 2000;
  async function dosSubfolders(handle) {
    const found = [];
    for await (const [name, entry] of handle.entries()) {
      if (entry.kind === 'directory' && DosName.test(name)) found.push([name.toUpperCase(), entry]);
    }
    return found.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  }
  async function variantFolderBelow(root) {
    let level = [['C:', root]], walked = 0;
    for (let depth = 0; depth <= 3 && level.length > 0; ++depth) {
      const next = [];
      for (const [path, handle] of level) {
        for (const [name, folder] of await dosSubfolders(handle)) {
          if (++walked > MostFoldersWalked) return null;
          if (name === 'MECH2') {
            for (const [inner, mek] of await dosSubfolders(folder)) {
              if (inner === 'MEK' && (await variantNames(mek)).length > 0) {
                return { path: `${path}\\MECH2\\MEK\\`, folder: mek };
              }
            }
          }
          next.push([`${path}\\${name}`, folder]);
        }
      }
      level = next;
    }
    return null;
  }

  async function variantNames(folder) {
    const names = [];
    for await (const [name, handle] of folder.entries()) {
      if (handle.kind === 'file' && /\.MEK$/i.test(name)) names.push(name);
    }
    return names.sort();
  }

  async function subfolderNamed(folder, wanted) {
    for await (const [name, handle] of folder.entries()) {
      if (handle.kind === 'directory' && name.toUpperCase() === wanted) return handle;
    }
    return null;
  }

  // What the footer says of a picked folder: which folder it is, and which
  // variants were found where the editor looks.
  async function folderFound(handle, path, below) {
    const shown = `C:${path.slice(DriveC.length).replaceAll('/', '\\')}\\`.replace(/\\\\$/, '\\');
    const picked = `The folder${handle.name ? ` "${handle.name}"` : ''} is ${shown}`;
    let variants = null, where = DefaultVariantPath;
    if (path === VariantFolder) variants = handle;
    else if (path === `${DriveC}/MECH2`) variants = await subfolderNamed(handle, 'MEK');
    else if (below) [variants, where] = [below.folder, below.path];
    const names = variants ? await variantNames(variants) : [];
    if (names.length === 0) {
      return `${picked}; no variants (.MEK files) are in ${where}` +
        (path === DriveC ? ' nor in a MECH2\\MEK folder up to three folders below it.' : '.') +
        ' Pick the folder your emulator uses as drive C:, its MECH2 folder or its MEK folder.';
    }
    const listed = names.length > 6 ? `${names.slice(0, 6).join(', ')}, …` : names.join(', ');
    return `${picked}; ${where} holds ${names.length} variant${names.length === 1 ? '' : 's'}: ${listed}`;
  }

  function useFolder(handle) {
    const picked = files.picking.then(() => takeFolder(handle));
    files.picking = picked.catch(() => {});
    return picked;
  }

  async function takeFolder(handle) {
    await driveReady;
    emptyDriveC();
    const path = await placeOf(handle);
    fs().mkdirTree(path);
    files.root = handle;
    files.mount = { path, handle };
    Object.assign(done, { loadTried: false, special: '' });
    guide();
    const below = path === DriveC ? await variantFolderBelow(handle).catch(() => null) : null;
    status(await folderFound(handle, path, below).catch(error => `The folder could not be read: ${reasonOf(error)}`));
    await startInVariants(below && below.path !== DefaultVariantPath ? below.path : '', handle);
  }

  // The editor starts in the variants found below a picked C:, as the
  // native program does below the emulator's C:, unless it has already
  // taken its folder; then the page names the path to type.
  async function startInVariants(below, handle) {
    files.variantsBelow = below;
    if (!below) return;
    if (files.folderTaken) {
      done.special = `The variants of this folder are in ${below}: after L, type ${below} as the path.`;
    } else {
      const hasIni = await hasEntry(handle, (n, h) => h.kind === 'file' && n.toUpperCase() === 'TONNAGER.INI');
      done.special = hasIni
        ? `The variants of this folder are in ${below}, but its TONNAGER.INI names the folder the editor starts in.`
        : `The variants of this folder are in ${below}, where the editor starts: press Space, then L and Y.`;
    }
    guide();
  }

  async function useFiles(list) {
    await driveReady;
    emptyDriveC();
    fs().mkdirTree(VariantFolder);
    const names = [];
    for (const file of list) {
      if (!/\.MEK$/i.test(file.name)) continue;
      const path = `${VariantFolder}/${file.name}`;
      fs().writeFile(path, new Uint8Array(await file.arrayBuffer()));
      files.opened.add(path);
      names.push(file.name);
    }
    status(names.length ? `In C:\\MECH2\\MEK\\: ${names.join(', ')}` : 'No .MEK file was opened.');
    Object.assign(done, { loadTried: names.length === 0, special: '' });
    guide();
  }

  // ---- The page ----------------------------------------------------------------

  const rule = hasPicker
    ? 'Open the folder your emulator uses as drive C:, its MECH2 folder or its MEK folder; ' +
      'the editor then starts in C:\\MECH2\\MEK\\, or in a MECH2\\MEK folder a few folders below C:. ' +
      'Save writes the six changed bytes into the file in place. ' +
      'Pick the folder before you leave the about screen, where the editor takes its folder.'
    : 'This browser cannot open folders: open one or more .MEK files, which form C:\\MECH2\\MEK\\. ' +
      'Save then offers the edited file as a download under its own name; ' +
      'put it back in your MEK folder yourself.';
  element('rule').textContent = rule;

  // What to do next, above the screen, before anything is open.
  const nextStep = hasPicker
    ? 'Next: choose Open folder… and pick the folder your emulator uses as drive C: (or its MECH2 or MEK ' +
      'folder). Then press Space and L to load a variant.'
    : 'Next: choose Open .MEK files… and pick the variant files in your game\'s MEK folder. ' +
      'Then press Space and L to load one.';
  function tellNext(text, alert) {
    const next = element('next');
    next.hidden = text === '';
    next.classList.toggle('alert', alert);
    next.textContent = text;
    fit();
  }

  // What to do next follows what the player has done: nothing open yet
  // (the button to open with stands out, more so after a Load that found
  // nothing), a folder picked, a file loaded, changed, saved.
  function guide() {
    const nothingOpen = files.mount === null && files.opened.size === 0;
    for (const id of ['pick', 'files-label']) {
      element(id).classList.toggle('wanted', nothingOpen);
      element(id).classList.toggle('alert', nothingOpen && done.loadTried);
    }
    if (nothingOpen) {
      if (!done.loadTried) return tellNext(nextStep, false);
      return tellNext(`Nothing is open yet, so there are no variants to load. ${nextStep.replace('Next: c', 'C')}`,
        true);
    }
    if (done.special) return tellNext(done.special, false);
    const { loaded, changed, saved } = done;
    const downloads = files.opened.size > 0;
    if (loaded && changed) {
      return tellNext(`${loaded} has changes not saved: press S to save ${downloads
        ? 'it as a download' : 'them into the file'}.`, false);
    }
    if (loaded && saved === loaded) return tellNext(downloads ? downloadedText(loaded) : `${loaded} is saved in ` +
      'your folder. Press L to load another variant, or Q to quit and go back to the game.', false);
    if (loaded) {
      return tellNext(`${loaded} is loaded: change its values with the arrow keys or the buttons on the screen, ` +
        'then press S to save.', false);
    }
    return tellNext(files.folderTaken ? 'Next: press L, then Y, to list the variants.'
      : 'Next: press Space, then L and Y, to list the variants.', false);
  }
  const downloadedText = name => `Your browser saved ${name} as a download. To use it in the game, put it back ` +
    `into the game's MEK folder (C:\\MECH2\\MEK\\ of your emulator) in place of the old ${name}.`;
  guide();
  element(hasPicker ? 'pick' : 'files-label').hidden = false;
  element('pick').addEventListener('click', async () => {
    try {
      await useFolder(await window.showDirectoryPicker({ id: 'tonnager', mode: 'readwrite' }));
    } catch (error) {
      if (error.name !== 'AbortError') status(`The folder could not be opened: ${reasonOf(error)}`);
    }
  });
  element('files').addEventListener('change', event => useFiles(event.target.files));
  element('fullscreen').addEventListener('click', () => stage.requestFullscreen().catch(() => {}));
  document.addEventListener('fullscreenchange', fit);
  browserFullScreen.addEventListener('change', fit);
  window.addEventListener('resize', fit);

  // For tests: a folder handle from the origin-private file system, or any
  // other, taken as if it had been picked.
  window.tonnagerUseFolder = useFolder;
  // For tests: the screen as the canvas shows it, without the drawn pointer.
  window.tonnagerScreenImage = () => {
    uncoverPointer();
    const image = context.getImageData(0, 0, Width, Height);
    drawPointer();
    return image;
  };
  // For tests: every queued event was taken and the program waits again.
  window.tonnagerSettled = () =>
    window.tonnagerEnded !== undefined || (events.length === 0 && restsSinceTake > 0);

  // ---- The page's own files -----------------------------------------------------

  // A file beside the page. A file: copy reads it with XMLHttpRequest, where
  // the browser lets such a page read the files beside it at all.
  function fileBeside(name) {
    if (location.protocol !== 'file:') {
      return fetch(name).then(response =>
        (response.ok ? response.arrayBuffer() : Promise.reject(new Error(response.statusText))));
    }
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      const refused = () => reject(new Error('this browser does not let a page opened from a file read ' +
        'the files beside it; serve the folder instead'));
      request.open('GET', name);
      request.responseType = 'arraybuffer';
      request.onload = () => (request.response ? resolve(request.response) : refused());
      request.onerror = refused;
      request.send();
    });
  }

  // The browser keeps the page's files (service-worker.js) where it may: on
  // a page served over HTTPS or from 127.0.0.1. A new version served while
  // the page runs is fetched and kept apart, and waits: the browser takes it
  // at the next start, once no page of the old version is open, so nothing
  // changes under an edit.
  const NewVersionReady = 'A new version of Tonnager is ready: it starts the next time you open the page, ' +
    'once every Tonnager tab and window is closed.';
  async function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || !/^https?:$/.test(location.protocol)) return;
    let registration;
    try {
      registration = await navigator.serviceWorker.register('service-worker.js');
    } catch {
      return;  // the page works as well without
    }
    const controlled = () => navigator.serviceWorker.controller !== null;
    if (registration.waiting && controlled()) status(NewVersionReady);
    registration.addEventListener('updatefound', () => {
      const coming = registration.installing;
      coming.addEventListener('statechange', () => {
        if (coming.state === 'installed' && controlled()) status(NewVersionReady);
      });
    });
  }
  keepForOffline();

  window.Module = {
    preRun: [() => {
      fs().mkdir(ProgramFolder);
      fs().mkdir(DriveC);
      driveMade();
      Module.addRunDependency('TONNAGER.GF');
      fileBeside('TONNAGER.GF')
        .then(data => fs().writeFile(`${ProgramFolder}/TONNAGER.GF`, new Uint8Array(data)))
        .catch(error => { lastProblem = `TONNAGER.GF could not be loaded: ${reasonOf(error)}.`; })
        .finally(() => Module.removeRunDependency('TONNAGER.GF'));
    }],
    print: text => console.log(text),
    printErr: text => {
      console.warn(text);
      lastProblem = text;
      status(text);
    },
    tonnagerPage: {
      paint, placePointer, setPointerShape, rest, showLoadedFile,
      takeEvent: () => {
        if (events.length > 0) restsSinceTake = 0;
        return events.shift();
      },
      programEnded: code => {
        window.tonnagerEnded = code;
        const ended = 'Tonnager has ended. Reload the page to start it again.';
        status(code !== 0 && lastProblem ? `${lastProblem} ${ended}` : ended);
      },
    },
    tonnagerFiles: { beforeListing, beforeOpening, afterWriting, afterClosing, variantFolderTaken },
  };
  if (location.protocol === 'file:') {
    Module.instantiateWasm = (imports, receive) => {
      fileBeside('tonnager.wasm')
        .then(bytes => WebAssembly.instantiate(bytes, imports))
        .then(result => receive(result.instance, result.module))
        .catch(error => status(`Tonnager could not be started: ${reasonOf(error)}`));
      return {};
    };
  }
  fit();
})();
