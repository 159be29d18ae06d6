$PMGNGEO,3146.700,N,03513.780,E,0000,F,GC1T0A1,Spring at the Old Mi,Ana Levi,Under the flat stone,Traditional Cache,2008111,0105124,1.5,2.0*17
$PMGNGEO,4759.730,N,00751.170,E,0278,M,GC2MULT,Drei Brucken,Jorg & Kathe,Zwischen den Wurzeln der grossen Eiche  dort wo fr,Multi-cache,1403109,,3.0,2.5*69
$PMGNGEO,3343.072,S,15029.674,E,0000,F,GC3UNKN,Mysterio  the puzzle,Riblit,,Mystery Cache,2412105,2412125,4.5,1.0*58
$PMGNCMD,END*3D
