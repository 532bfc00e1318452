'use strict';
// Takes docs/web.png, the README's picture of the page: the demo folder
// picked, DRW00.MEK loaded in the editor.   node tests/frontends/web/screenshot.js
const path = require('path');
const { launch, pickDemoFolder, playOnPage } = require('./support');

(async () => {
  const { page, close } = await launch('screenshot');
  try {
    await page.setViewport({ width: 1340, height: 1100 });
    await pickDemoFolder(page);
    await playOnPage(page, ['key Space', 'key L', 'key Y', 'key Enter', 'key Y', 'wait 2'], {}, () => {});
    await page.screenshot({ path: path.join(__dirname, '../../../docs/web.png') });
  } finally {
    await close();
  }
})();
