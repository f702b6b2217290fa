// A data and config home whose default handlers, by address scheme, either write down the
// addresses they are given or cannot be started at all.
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { tempDir, waitFor } from './webdriver.mjs';

/** `schemes`: for each scheme, 'record' or 'broken'. Pass `dataHome` and `env` to the program. */
export async function desktopHandlers(label, schemes) {
  const root = await tempDir(label);
  const dataHome = join(root, 'data');
  const configHome = join(root, 'config');
  const record = join(root, 'opened.txt');
  const recorder = join(root, 'record-address.sh');
  await mkdir(join(dataHome, 'applications'), { recursive: true });
  await mkdir(configHome, { recursive: true });
  await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  await chmod(recorder, 0o755);
  const programs = { record: recorder, broken: join(root, 'missing-program') };
  const defaults = [];
  for (const kind of new Set(Object.values(schemes))) {
    const mine = Object.keys(schemes).filter((scheme) => schemes[scheme] === kind);
    await writeFile(
      join(dataHome, 'applications', `quillon-test-${kind}.desktop`),
      `[Desktop Entry]\nType=Application\nName=${kind}\nExec=${programs[kind]} %u\nMimeType=${mine.map((s) => `x-scheme-handler/${s};`).join('')}\nNoDisplay=true\n`,
    );
    for (const scheme of mine) defaults.push(`x-scheme-handler/${scheme}=quillon-test-${kind}.desktop`);
  }
  await writeFile(join(configHome, 'mimeapps.list'), `[Default Applications]\n${defaults.join('\n')}\n`);
  const recorded = async () => (await readFile(record, 'utf8').catch(() => '')).split('\n').filter(Boolean);
  return {
    dataHome,
    env: { XDG_CONFIG_HOME: configHome },
    /** The addresses written down so far. */
    recorded,
    /** The addresses written down so far, once there are `count`. */
    opened: (count) => waitFor(`${count} recorded addresses`, async () => ((await recorded()).length >= count ? recorded() : undefined)),
  };
}
