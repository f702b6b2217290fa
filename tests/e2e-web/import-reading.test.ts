import { readFile, readdir } from 'node:fs/promises';
import { basename } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { generateBookmarkFile } from '../../bench/import/generate-bookmark-file';
import { HTML_PIECE_LENGTH } from '../../web/import-export/parse-html-bookmarks';
import { importNotices } from '../../web/import-export/import-texts';
import { parseAddDate } from '../../web/import-export/parse-add-date';
import { MAX_FOLDER_DEPTH } from '../../web/store/records/folder-path';
import { OWN_FIXTURES, SHARED_FIXTURES, SHARED_PRESENT, SHARED_SKIPPED, chooseFile, notified, openImportPage, storedBookmarks } from './import-page-helpers';
import { openSession, type Session } from './support/browser';
import { readWithDocumentParser } from './support/document-reading';
import { HEAVY_TEST_MS, HEAVY_WAIT_MS } from './support/limits';

async function filesUnder(folder: string): Promise<string[]> {
  const names = await readdir(folder, { recursive: true });
  return names.filter((name) => /\.html?$/.test(name)).sort().map((name) => folder + name);
}

const ownFiles = await filesUnder(OWN_FIXTURES);
const sharedFiles = SHARED_PRESENT ? await filesUnder(SHARED_FIXTURES) : [];

// Entries cut at every place: each of their characters is in turn the last of a piece the reader
// hands to the parser. They hold character references, attributes, CR LF line ends and
// characters of two UTF-16 units, which no cut may change.
const SEAM_ENTRIES = [
  '<DT><A HREF="https://seam.example/a?x=1&amp;y=2" ADD_DATE="1700000000">Caf&eacute; &#233;&#x1F600; &lt;b&gt;</A>\r\n',
  '<DT><A HREF="https://seam.example/b" TAGS="alpha, beta,gamma">Tagged</A>\r\n',
  '<DT><H3>Folder \u{1F389} &amp; more</H3>\r\n<DL><p>\r\n<DT><A HREF="https://seam.example/c">Inside \u{1F600}</A>\r\n</DL><p>\r\n',
];

// The reader's own rule: a piece that would end on a CR or the first half of a character takes one more.
function nextPieceStart(text: string, start: number): number {
  const end = start + HTML_PIECE_LENGTH;
  const last = text.charCodeAt(end - 1);
  return (last >= 0xd800 && last <= 0xdbff) || last === 0x0d ? end + 1 : end;
}

function seamFile(): string {
  let text = '<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n';
  let pieceStart = 0;
  let filler = 0;
  for (const entry of SEAM_ENTRIES) {
    for (let cut = 1; cut < entry.length; cut++) {
      // Filler links up to the place where `cut` characters of the entry end the piece.
      const seam = pieceStart + HTML_PIECE_LENGTH;
      const gap = seam - cut - text.length;
      const head = `<DT><A HREF="https://fill.example/${filler++}">`;
      text += head + 'f'.repeat(gap - head.length - 6) + '</A>\n' + '\n' + entry;
      pieceStart = nextPieceStart(text, pieceStart);
    }
  }
  return `${text}</DL><p>\r\n`;
}

describe('Import page, reading a file in the background', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession();
  });
  afterAll(() => session.close());

  // The engine's own parser, run in the same page, says what the file holds.
  for (const path of [...ownFiles, ...sharedFiles]) {
    it(`${path.replace(/^.*bookmark-files\//, '')} gives what the engine's own parser finds`, async () => {
      const { page, baseUrl } = session;
      await openImportPage(page, baseUrl);
      const content = await readFile(path);
      const expected = await page.evaluate(readWithDocumentParser, new TextDecoder().decode(content));
      await chooseFile(page, basename(path), content);
      if (expected.length === 0) {
        await notified(page, 'No bookmarks found in this file. Please ensure it is a valid bookmark export.', HEAVY_WAIT_MS);
        expect(await storedBookmarks(page)).toEqual([]);
        return;
      }
      await notified(page, `Successfully imported ${expected.length} bookmarks`, HEAVY_WAIT_MS);
      await expect.poll(async () => (await storedBookmarks(page)).length, { timeout: HEAVY_WAIT_MS }).toBe(expected.length);
      const stored = await storedBookmarks(page);
      expect(stored.map(({ title, url, folder, tags }) => ({ title, url, folder, tags }))).toEqual(
        expected.map(({ title, url, folder, tags }) => ({ title, url, folder, tags })),
      );
      // A date the file does not give well is the moment of the import.
      expect(stored.map((b, i) => parseAddDate(expected[i].addDate, b.addedAt))).toEqual(stored.map((b) => b.addedAt));
    }, HEAVY_TEST_MS);
  }
  if (!SHARED_PRESENT) it.skip(`every shared bookmark file gives what the engine's own parser finds${SHARED_SKIPPED}`, () => undefined);

  it('reads a file cut into pieces at every place within its trickiest entries as the engine reads it whole', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    const text = seamFile();
    const expected = await page.evaluate(readWithDocumentParser, text);
    await chooseFile(page, 'seams.html', text, 'text/html', HEAVY_WAIT_MS);
    await notified(page, `Successfully imported ${expected.length} bookmarks`, HEAVY_WAIT_MS);
    const stored = await storedBookmarks(page);
    expect(stored.map(({ title, url, folder, tags }) => ({ title, url, folder, tags }))).toEqual(expected.map(({ title, url, folder, tags }) => ({ title, url, folder, tags })));
    expect(stored.filter((b) => b.url.startsWith('https://seam.example/')).length).toBe(SEAM_ENTRIES.reduce((n, entry) => n + (entry.length - 1) * (entry.match(/<A /g)?.length ?? 0), 0));
  }, HEAVY_TEST_MS);

  it('reads a JSON file nested to the limit in the worker as on the page, its path cut to the folder depth and told', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    const depth = 999;
    const nested = '{"name":"f","children":['.repeat(depth) + '{"url":"https://deep.test/","title":"Deep"}' + ']}'.repeat(depth);
    await chooseFile(page, 'deep.json', `[${nested}]`, 'application/json');
    await notified(page, importNotices.foldersCut(1));
    await notified(page, 'Successfully imported 1 bookmarks');
    await expect.poll(async () => (await storedBookmarks(page)).map((b) => [b.title, b.folder])).toEqual([['Deep', Array(MAX_FOLDER_DEPTH).fill('f').join(' / ')]]);
  });

  it('counts the bookmarks read so far while a large file is read', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    await page.evaluate(() => {
      const seen: string[] = [];
      Object.assign(window, { progressSeen: seen });
      new MutationObserver(() => {
        const text = document.querySelector('[data-testid="import-progress"]')?.textContent;
        if (text && text !== seen.at(-1)) seen.push(text);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await chooseFile(page, 'large.html', generateBookmarkFile(100_000, { icons: false }), 'text/html', HEAVY_WAIT_MS);
    await notified(page, 'Successfully imported 100000 bookmarks', HEAVY_WAIT_MS);
    const seen = await page.evaluate(() => (window as unknown as { progressSeen: string[] }).progressSeen);
    const counts = seen.map((text) => {
      const [, read, total] = /^(\d+) (?:of (\d+) )?bookmarks? read$/.exec(text) ?? [];
      return { read: Number(read), total: total === undefined ? undefined : Number(total) };
    });
    expect(counts.length, seen.join(' | ')).toBeGreaterThan(1);
    expect(counts.every(({ read, total }) => read <= 100_000 && (total === undefined || total === 100_000))).toBe(true);
    expect(counts.map((c) => c.read)).toEqual(counts.map((c) => c.read).sort((a, b) => a - b));
  }, HEAVY_TEST_MS);
});
