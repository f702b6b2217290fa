export function generateLibrary(count: number): { id: string; title: string; url: string; folder: string; tags: string[]; addedAt: string; favicon: string }[];
