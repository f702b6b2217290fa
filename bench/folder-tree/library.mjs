// A generated library for the folder tree: runs inside the page (serialised by Playwright and
// WebDriver), so it must stay self-contained. Folders nest up to six levels, ten at the top.
export function generateTreeLibrary(bookmarkCount, folderCount) {
  let seed = 4242;
  const random = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed / 0x7fffffff;
  };
  const words = 'alpha beta gamma delta guide react rust python cloud design recipe travel music news paper video tool docs blog shop home garden science history atlas market data linux kernel course lesson review'.split(' ');
  const pick = (list) => list[Math.floor(random() * list.length)];
  const folders = [];
  const depth = new Map();
  for (let i = 0; i < 10 && folders.length < folderCount; i++) {
    folders.push(`Top ${i}`);
    depth.set(`Top ${i}`, 1);
  }
  // Breadth first, four subfolders each, until the count is reached.
  for (let i = 0; folders.length < folderCount; i++) {
    const parent = folders[i];
    if (depth.get(parent) === 6) continue;
    for (let j = 0; j < 4 && folders.length < folderCount; j++) {
      const path = `${parent}/${pick(words)} ${j}`;
      folders.push(path);
      depth.set(path, depth.get(parent) + 1);
    }
  }
  const tags = Array.from({ length: 300 }, (_, i) => `${pick(words)}-${i}`);
  const bookmarks = Array.from({ length: bookmarkCount }, (_, i) => ({
    id: `tree-${i}`,
    title: Array.from({ length: 3 + Math.floor(random() * 4) }, () => pick(words)).join(' '),
    url: `https://site${Math.floor(random() * 5000)}.example/${pick(words)}/${i}`,
    // One in fifty unsorted; the rest spread over every folder.
    folder: i % 50 === 0 ? '' : folders[i % folders.length],
    tags: Array.from({ length: Math.floor(random() * 4) }, () => pick(tags)),
    addedAt: new Date(Date.UTC(2020, 0, 1) + i * 60_000).toISOString(),
    favicon: '',
  }));
  return { bookmarks, folders };
}
