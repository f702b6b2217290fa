// A generated library: runs inside the page (serialised by Playwright), so it must stay self-contained.
export function generateLibrary(count) {
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed / 0x7fffffff;
  };
  const pick = (list) => list[Math.floor(random() * list.length)];
  const words = 'alpha beta gamma delta guide react rust python cloud design recipe travel music news paper video tool docs blog shop home garden science history atlas market data linux kernel course lesson review'.split(' ');
  const tops = ['Work', 'Personal', 'Reading', 'Dev', 'Media', 'Shopping', 'Research', 'Archive', 'apple', 'Apple', 'banana', 'Cherry'];
  const folders = [''];
  for (const top of tops) {
    folders.push(top);
    for (let i = 0; i < 12; i += 1) folders.push(`${top} / ${pick(words)} ${i}`, `${top}/${pick(words)}/${pick(words)}`);
  }
  const tags = Array.from({ length: 300 }, (_, i) => `${pick(words)}-${i}`);
  const start = Date.UTC(2020, 0, 1);
  return Array.from({ length: count }, (_, i) => {
    const title = Array.from({ length: 3 + Math.floor(random() * 4) }, () => pick(words)).join(' ');
    const host = `${random() < 0.5 ? 'www.' : ''}site${Math.floor(random() * 5000)}.example`;
    return {
      id: `bench-${i}`,
      title: i % 97 === 0 ? `${title} "quoted" & <marked>` : title,
      url: `https://${host}/${pick(words)}/${i}?ref=${pick(words)}`,
      folder: pick(folders),
      tags: Array.from({ length: Math.floor(random() * 6) }, () => pick(tags)),
      addedAt: new Date(start + Math.floor(random() * 1.5e11)).toISOString(),
      favicon: `https://icons.example/${host}`,
    };
  });
}
