// A browser-style bookmark file: a toolbar and an "Other" root, folders up to four deep,
// an ICON data URI on every third link (unless told otherwise) and entities in many titles.
const ICON = 'data:image/png;base64,' + 'iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9h'.repeat(30);
const WORDS = ['alpha', 'beta', 'gamma', 'delta', 'news', 'code', 'recipes', 'travel', 'music', 'docs'];

export function generateBookmarkFile(linkCount: number, { icons = true } = {}): string {
  const lines = ['<!DOCTYPE NETSCAPE-Bookmark-file-1>', '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">', '<TITLE>Bookmarks</TITLE>', '<H1>Bookmarks</H1>', '<DL><p>'];
  let made = 0;
  let folderNo = 0;
  const link = (indent: string) => {
    const i = made++;
    const icon = icons && i % 3 === 0 ? ` ICON="${ICON}"` : '';
    const title = i % 4 === 0 ? `Tom &amp; Jerry&#39;s &quot;page&quot; ${i} &lt;${WORDS[i % 10]}&gt;` : `Page ${i} about ${WORDS[i % 10]}`;
    lines.push(`${indent}<DT><A HREF="https://site${i % 997}.example/${WORDS[i % 10]}/${i}" ADD_DATE="${1600000000 + i}"${icon}>${title}</A>`);
  };
  const folder = (depth: number, indent: string): void => {
    lines.push(`${indent}<DT><H3 ADD_DATE="1600000000" LAST_MODIFIED="1600000001">Folder ${folderNo++} ${WORDS[depth]}</H3>`, `${indent}<DL><p>`);
    for (let k = 0; k < 20 && made < linkCount; k++) link(indent + '    ');
    if (depth < 4) for (let k = 0; k < 3 && made < linkCount; k++) folder(depth + 1, indent + '    ');
    lines.push(`${indent}</DL><p>`);
  };
  lines.push('    <DT><H3 ADD_DATE="1600000000" PERSONAL_TOOLBAR_FOLDER="true">Bookmarks bar</H3>', '    <DL><p>');
  while (made < linkCount / 2) folder(1, '        ');
  lines.push('    </DL><p>', '    <DT><H3>Other bookmarks</H3>', '    <DL><p>');
  while (made < linkCount) folder(1, '        ');
  lines.push('    </DL><p>', '</DL><p>');
  return lines.join('\n');
}
